/*
 * Drives the expenditures dialog from its form checks to the stored withdrawal, its upload and the
 * bytes sent to a printer. Each test builds a World with 80 in the drawer, opens the dialog with
 * open(), enters values through fill() and reads the result back from the database with stored().
 * Checks run in a fixed order that the tests rely on: the fields, the tax group, the cash in the
 * drawer, then the operation itself. A failure at one stage must leave nothing stored.
 */
#include "../home_dialogs_world.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "data/models/local_printer.h"
#include "data/models/withdrawal.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "logic/detached_task.h"
#include "views/screens/home/expenditures/expenditures_dialog.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace HomeDialogsWorld;

namespace {

// A loopback address, so the printer connection stays on this machine.
const QString printerAddress = QStringLiteral("127.0.0.23");

QCoro::Task<> pushExpenditures()
{
    co_await AppNavigationHandler::pushDialog(new ExpendituresDialog, true);
}

} // namespace

class ExpendituresDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init()
    {
        // 80 riyals are expected in the drawer.
        m_world = std::make_unique<World>(true, 80);
        m_world->screen().setLanguage(ScreenFixture::Language::english);
        // An accepted withdrawal is uploaded, so the reply stands ready before any test opens the
        // dialog.
        m_world->backend().setReply(
            "POST", QStringLiteral("/api/v1/expenses"), FakeReply::json(Json::parse(R"({"message": "ok"})")));
    }
    void cleanup() { m_world.reset(); }

    void fieldChecksComeBeforeTheTaxGroup();
    void amountChecks_data();
    void amountChecks();
    void drawerCashConfirmation_data();
    void drawerCashConfirmation();
    void withdrawalIsStoredUploadedAndOpensTheDrawer();
    void zeroAmountIsRefusedByTheOperation();
    void screenshots();

private:
    ExpendituresDialog *open();
    void fill(int type, const QString &reason, const QString &notes, const QString &amount, int taxGroup);
    QList<Withdrawal> stored() const;

    // Built in init() and released in cleanup(), so every test and data row starts with an empty
    // list of withdrawals.
    std::unique_ptr<World> m_world;
};

// Returns the dialog once it is on top and knows the drawer's amount, or null when either takes
// too long.
ExpendituresDialog *ExpendituresDialogTest::open()
{
    startDetached(pushExpenditures(), QStringLiteral("expenditures dialog"));
    if (!m_world->waitForTop(QStringLiteral("expendituresDialog"))) {
        return nullptr;
    }
    auto *dialog = m_world->find<ExpendituresDialog>(QStringLiteral("expendituresDialog"));
    // The amount arrives after the dialog is shown. Sending earlier would leave the drawer check
    // without a number to compare with.
    if (!TestWait::waitUntil([&] { return dialog->cashInDrawer().has_value(); }, 10s)) {
        return nullptr;
    }
    ScreenFixture::settle();
    return dialog;
}

// Enters values through the widgets as a cashier would. A negative type or tax group leaves that
// choice untouched, which is how a test keeps it missing; both are positions in their lists, not
// ids.
void ExpendituresDialogTest::fill(
    int type, const QString &reason, const QString &notes, const QString &amount, int taxGroup)
{
    if (type >= 0) {
        m_world->choose(QStringLiteral("type"), type);
    }
    m_world->type(QStringLiteral("reason"), reason);
    m_world->type(QStringLiteral("notes"), notes);
    m_world->type(QStringLiteral("amount"), amount);
    if (taxGroup >= 0) {
        m_world->click(QStringLiteral("taxGroup_%1").arg(taxGroup));
    }
}

// Reads the database, not the dialog, so it proves what was really kept. It needs an active shift,
// which World opens by default.
QList<Withdrawal> ExpendituresDialogTest::stored() const
{
    return TestWait::waitFor(Withdrawal::ofShift(*m_world->read<ShiftProvider>().activeShift()->id), 10s);
}

void ExpendituresDialogTest::fieldChecksComeBeforeTheTaxGroup()
{
    QVERIFY(open());
    // The two groups follow the catalogue's order: rate 0 first, then rate 15.
    QCOMPARE(m_world->find<QRadioButton>(QStringLiteral("taxGroup_0"))->text(), QStringLiteral("0 %"));
    QCOMPARE(m_world->find<QRadioButton>(QStringLiteral("taxGroup_1"))->text(), QStringLiteral("15 %"));
    // Sent with nothing filled in, so all the required fields report at once.
    m_world->click(QStringLiteral("expendituresDone"));
    ScreenFixture::settle();
    for (const char *field : {"type", "reason", "amount"}) {
        QCOMPARE(
            m_world->fieldError(QString::fromLatin1(field)), QStringLiteral("This field cannot be empty"));
    }
    // Notes are optional and stay without an error.
    QCOMPARE(m_world->fieldError(QStringLiteral("notes")), QString());
    ScreenFixture::settle();
    // The tax group is missing here too, but its alert has to wait until the fields are in order.
    QVERIFY(m_world->alerts().isEmpty());

    // Everything but the tax group is given, so the same button now gets past the fields and
    // reaches the next check.
    fill(0, QStringLiteral("bill"), QString(), QStringLiteral("5"), -1);
    m_world->click(QStringLiteral("expendituresDone"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Tax group is required")});
    QVERIFY(stored().isEmpty());
}

void ExpendituresDialogTest::amountChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("error");
    QTest::newRow("two points") << "1.2.3"
                                << "Enter numbers only";
    QTest::newRow("letters") << "12a"
                             << "Enter numbers only";
    // Digits of another script count as numbers. World::type() sends them as key text, since they
    // have no ASCII key.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << "";
    QTest::newRow("decimal") << "12.5"
                             << "";
}

void ExpendituresDialogTest::amountChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, error);
    QVERIFY(open());
    m_world->type(QStringLiteral("amount"), amount);
    // The other fields are still empty, so nothing can be sent whatever the amount; only this
    // field's own message matters.
    m_world->click(QStringLiteral("expendituresDone"));
    ScreenFixture::settle();
    QCOMPARE(m_world->fieldError(QStringLiteral("amount")), error);
}

// The limit is strict: taking out exactly the 80 in the drawer passes without a question, and
// 80.01 is enough to ask.
void ExpendituresDialogTest::drawerCashConfirmation_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("asks");
    QTest::newRow("equal to the drawer") << "80" << false;
    QTest::newRow("a hundredth more") << "80.01" << true;
}

void ExpendituresDialogTest::drawerCashConfirmation()
{
    QFETCH(QString, amount);
    QFETCH(bool, asks);
    ExpendituresDialog *dialog = open();
    QVERIFY(dialog);
    // Fixes the starting amount, since both rows make sense only against 80.
    QCOMPARE(*dialog->cashInDrawer(), 80.0);
    fill(1, QStringLiteral("gas"), QString(), amount, 1);
    m_world->click(QStringLiteral("expendituresDone"));
    if (asks) {
        QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
        QCOMPARE(m_world->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
            QStringLiteral("There is no enough cash in the drawer, do you want to continue?"));
        // Cancelling must return to the form with nothing stored and the values intact, because
        // the next click sends them again without refilling.
        m_world->click(QStringLiteral("cancelButton"));
        QVERIFY(m_world->waitForTop(QStringLiteral("expendituresDialog")));
        ScreenFixture::settle();
        QVERIFY(stored().isEmpty());
        m_world->click(QStringLiteral("expendituresDone"));
        QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
        // Confirming lets the withdrawal through although it exceeds the drawer, so the cash check
        // is a question and not a ban.
        m_world->click(QStringLiteral("confirmButton"));
    }
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    const auto rows = stored();
    // One row also in the case that asked twice: the cancelled attempt left none behind.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().amount, std::optional<double>(amount.toDouble()));
}

void ExpendituresDialogTest::withdrawalIsStoredUploadedAndOpensTheDrawer()
{
    FakeTcpPrinter printer;
    // Listening has to start before the dialog sends, or the connection to the printer would find
    // nobody.
    QVERIFY(printer.listen(QHostAddress(printerAddress)));
    m_world->read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    QVERIFY(open());
    // Position 1 is the expense item with id 9 and the tax group with rate 15, the values expected
    // in the stored row.
    fill(1, QStringLiteral("gas"), QStringLiteral("two bottles"), QStringLiteral("25"), 1);
    // Enter in the amount field sends as Done does.
    QTest::keyClick(m_world->find<QLineEdit>(QStringLiteral("amount_input")), Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    QCOMPARE(m_world->alerts(QStringLiteral("successAlert")),
        QStringList {QStringLiteral("Expenditure was added successfully")});
    const auto rows = stored();
    QCOMPARE(rows.size(), 1);
    const Withdrawal &row = rows.first();
    QCOMPARE(row.expenditure_id, std::optional<qint64>(9));
    QCOMPARE(row.vat_rate, std::optional<double>(15));
    // The first cash method, not the later one of the same type.
    QCOMPARE(row.payment_id, std::optional<qint64>(1));
    QCOMPARE(row.reason, std::optional<QString>(QStringLiteral("gas")));
    QCOMPARE(row.notes, std::optional<QString>(QStringLiteral("two bottles")));
    QVERIFY(m_world->backend().waitForRequests(1, 10s));
    // The first request seen need not be the upload, so the test goes on to wait for this very
    // path.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_world->backend().requests("POST", QStringLiteral("/api/v1/expenses")).isEmpty(); },
        10s));
    // Bytes are read after the connection has closed, when no more can arrive.
    QVERIFY(printer.waitForClosedConnections(1, 10s));
    QVERIFY(!printer.connections().first().bytes().isEmpty());
}

void ExpendituresDialogTest::zeroAmountIsRefusedByTheOperation()
{
    // The wait page would otherwise take its error away after its normal display time, perhaps
    // before the test has read it.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 600s);
    QVERIFY(open());
    // Zero is a well-formed number and passes the field check, so the refusal has to come from the
    // operation behind the wait page.
    fill(0, QStringLiteral("bill"), QString(), QStringLiteral("0"), 0);
    m_world->click(QStringLiteral("expendituresDone"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->waitError().isEmpty(); }, 10s));
    QCOMPARE(m_world->waitError(), QStringLiteral("Must enter a valid amount"));
    // Closes the wait page by hand, since its display time was stretched to ten minutes.
    AppNavigationHandler::popPage();
    QVERIFY(m_world->waitForTop(QStringLiteral("expendituresDialog")));
    ScreenFixture::settle();
    QVERIFY(stored().isEmpty());
    // The form keeps its values after a refusal, so the cashier can correct the amount alone.
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("reason_input"))->text(), QStringLiteral("bill"));
}

void ExpendituresDialogTest::screenshots()
{
    QVERIFY(open());
    m_world->screen().screenshotBothLanguages(QStringLiteral("expenditures"), QStringLiteral("empty"));
    // Sending the empty form brings up the field errors for the second picture.
    m_world->click(QStringLiteral("expendituresDone"));
    ScreenFixture::settle();
    m_world->screen().screenshotBothLanguages(QStringLiteral("expenditures"), QStringLiteral("checks"));
    fill(1, QStringLiteral("gas"), QStringLiteral("two bottles"), QStringLiteral("25"), 1);
    m_world->screen().screenshotBothLanguages(QStringLiteral("expenditures"), QStringLiteral("filled"));
}

QTEST_MAIN(ExpendituresDialogTest)
#include "tst_expenditures_dialog.moc"
