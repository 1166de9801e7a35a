/*
 * Drives the dialog that pays customers' deposits back, from the search fields to the stored
 * refund, against a fake back-end. init() gives each test its own World, and a test then calls
 * open(), usually searchAndShow(), and clicks a result row by its position in deposits(). From
 * there a refund passes through the payment dialog, is stored, is posted to the back-end and sets
 * off a second search. searchAndShow() needs the dialog to be open already, as it types into its
 * fields. Results are awaited by widget name, toast or request, since they arrive some time after
 * the click.
 */
#include "../home_dialogs_world.h"

#include "data/models/order_insurance_refund.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/screens/home/insurance_dialog/return_insurance/return_insurance_dialog.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace HomeDialogsWorld;

namespace {

using Query = QList<QPair<QString, QString>>;

// Replies are set for this path and sent searches are matched against it, so both sides use the
// one constant.
const QString searchPath = QStringLiteral("/api/v1/insurances");

// The place in this list is the number in the row's widget name: 900 is insuranceResult_0, 901 is
// insuranceResult_1 and 902 is insuranceResult_2. Reordering the entries breaks the tests that
// click by number. The differences are used too: only 900 has an order and pots, and 901 is the
// one already returned in full.
Json deposits()
{
    return Json::parse(R"({"data": [
        {"id": 900, "invoice_number": "INV-900", "order_id": "17", "customer_name": "Nora",
         "customer_phone": "0512345678", "status": "not returned", "full_price": 50, "returned_price": 0,
         "pots": [{"pot_id": 4, "amount": 2}, {"pot_id": 6, "amount": 1}]},
        {"id": 901, "invoice_number": "INV-901", "customer_name": "Sara", "customer_phone": "0598765432",
         "status": "returned", "full_price": 40, "returned_price": 40, "pots": []},
        {"id": 902, "invoice_number": "INV-902", "customer_name": "Huda", "customer_phone": "0555555555",
         "status": "not returned", "full_price": 30, "pots": []}
    ]})");
}

} // namespace

class ReturnInsuranceTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the first init(), so the setting is in place before a World
    // exists.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    // Qt Test calls this before each test function and again for each data row. Checks such as "no
    // request was sent" or "exactly one refund is stored" count from zero and rely on that fresh
    // start.
    void init()
    {
        // 100 riyals in the drawer, enough for every refund here.
        m_world = std::make_unique<World>(true, 100);
        // The expected toasts, labels and field errors are written in English, so the language is
        // fixed before a dialog opens.
        m_world->screen().setLanguage(ScreenFixture::Language::english);
    }
    // Destroys the old world before the next init() builds one. Assigning over it would construct
    // the new world while the old one was still alive.
    void cleanup() { m_world.reset(); }

    void onlyTheFiltersGivenGoOut_data();
    void onlyTheFiltersGivenGoOut();
    void refusedSearchesSendNothing_data();
    void refusedSearchesSendNothing();
    void resultsShowMarksAndDetails();
    void refundAmountChecks_data();
    void refundAmountChecks();
    void refundPaysOutThroughTheMoneyOutPayment();
    void refundIsRecordedUploadedAndSearchedAgain_data();
    void refundIsRecordedUploadedAndSearchedAgain();
    void noOpenShiftPaysOutNothing();
    void aLocalRefundLimitsTheNextOne();
    void screenshots();

private:
    ReturnInsuranceDialog *open();
    void search(const QString &phone, const QString &name, const QString &number);
    void searchAndShow();

    std::unique_ptr<World> m_world;
};

// Returns null when the dialog does not come to the top in time, so a test checks the result
// before it goes on. The pointer is only looked up here; the caller does not own it.
ReturnInsuranceDialog *ReturnInsuranceTest::open()
{
    openReturnInsuranceDialog();
    if (!m_world->waitForTop(QStringLiteral("returnInsuranceDialog"))) {
        return nullptr;
    }
    ScreenFixture::settle();
    return m_world->find<ReturnInsuranceDialog>(QStringLiteral("returnInsuranceDialog"));
}

// Fills all three fields, the empty ones too, so the form holds exactly the arguments. It returns
// right after the click without waiting for an outcome: the caller waits for a request, a toast or
// a row, whichever it expects.
void ReturnInsuranceTest::search(const QString &phone, const QString &name, const QString &number)
{
    m_world->type(QStringLiteral("phone"), phone);
    m_world->type(QStringLiteral("name"), name);
    m_world->type(QStringLiteral("insurance_number"), number);
    m_world->click(QStringLiteral("insuranceSearch"));
}

void ReturnInsuranceTest::searchAndShow()
{
    m_world->backend().setReply("GET", searchPath, FakeReply::json(deposits()));
    // Some filter is required, and "N" is enough. The reply is fixed, so all three deposits come
    // back although "Sara" and "Huda" contain no N.
    search(QString(), QStringLiteral("N"), QString());
    // Row 2 is the last of the three deposits, so once it is there the rows before it can be
    // clicked as well.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_world->find<QWidget>(QStringLiteral("insuranceResult_2")); }, 10s));
    // The callers click inside the dialog next, so it has to be the top one again before they go
    // on.
    QVERIFY(m_world->waitForTop(QStringLiteral("returnInsuranceDialog")));
    ScreenFixture::settle();
}

// The "sent" column is an ordered list, so a row fixes the order of the query items as well as
// their values.
void ReturnInsuranceTest::onlyTheFiltersGivenGoOut_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<Query>("sent");
    QTest::newRow("phone") << "0512345678"
                           << ""
                           << "" << Query {{"phone", "0512345678"}};
    // Nine digits starting with 5 get their leading zero: "512345678" goes out as "0512345678".
    QTest::newRow("phone without zero") << "512345678"
                                        << ""
                                        << "" << Query {{"phone", "0512345678"}};
    // Two steps in one row: the nine digits become Latin ones, giving "512345678", and the missing
    // zero is then put in front.
    QTest::newRow("phone in Arabic-Indic digits") << QStringLiteral("٥١٢٣٤٥٦٧٨") << ""
                                                  << "" << Query {{"phone", "0512345678"}};
    QTest::newRow("name") << ""
                          << "Nora"
                          << "" << Query {{"name", "Nora"}};
    // The field is called insurance_number in the form, but its value travels as "invoice".
    QTest::newRow("number") << ""
                            << ""
                            << "77" << Query {{"invoice", "77"}};
    // The order is name, invoice, phone, which is not the order in which search() fills the
    // fields.
    QTest::newRow("all three") << "0512345678"
                               << "Nora"
                               << "77"
                               << Query {{"name", "Nora"}, {"invoice", "77"}, {"phone", "0512345678"}};
}

void ReturnInsuranceTest::onlyTheFiltersGivenGoOut()
{
    QFETCH(QString, phone);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(Query, sent);
    QVERIFY(open());
    // An empty result list is enough here, because the test looks only at the request and not at
    // the rows.
    m_world->backend().setReply("GET", searchPath, FakeReply::json(Json::parse(R"({"data": []})")));
    search(phone, name, number);
    QVERIFY(m_world->backend().waitForRequests(1, 10s));
    QCOMPARE(m_world->backend().lastRequest().path, searchPath);
    // Comparing the whole list also shows that a field left empty adds no item, not even one with
    // an empty value.
    QCOMPARE(m_world->backend().lastRequest().query, sent);
}

void ReturnInsuranceTest::refusedSearchesSendNothing_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toast");
    // The length is right, but the number starts with 04 instead of 05. The name alone would be a
    // valid filter, yet the bad phone number still stops the search.
    QTest::newRow("not a mobile number, name given") << "0412345678"
                                                     << "Nora"
                                                     << "phone number is invalid";
    // The number itself is valid; the leading blank is not trimmed away, so the search is refused.
    QTest::newRow("blanks around the phone") << " 0512345678"
                                             << ""
                                             << "phone number is invalid";
    QTest::newRow("no filter") << ""
                               << ""
                               << "Must use one of the filters";
}

void ReturnInsuranceTest::refusedSearchesSendNothing()
{
    QFETCH(QString, phone);
    QFETCH(QString, name);
    QFETCH(QString, toast);
    QVERIFY(open());
    search(phone, name, QString());
    QVERIFY(TestWait::waitUntil([&] { return !m_world->toasts().isEmpty(); }, 5s));
    // Comparing the full list means that a second toast would fail the test too.
    QCOMPARE(m_world->toasts(), QStringList {toast});
    // Gives a request that was started anyway the chance to reach the back-end before the count is
    // taken.
    ScreenFixture::settle();
    QCOMPARE(m_world->backend().requestCount(), 0);
}

void ReturnInsuranceTest::resultsShowMarksAndDetails()
{
    QVERIFY(open());
    searchAndShow();
    // The mark follows the deposit's state: 900 is "not returned" and has none, 901 is "returned"
    // and has one. No details are shown until a row is clicked.
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceResultDone_0")));
    QVERIFY(m_world->find<QWidget>(QStringLiteral("insuranceResultDone_1")));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceDetails")));

    m_world->click(QStringLiteral("insuranceResult_1"));
    ScreenFixture::settle();
    // For a deposit paid back in full, a notice takes the place of the refund button. The order
    // line is absent as well, because 901 carries no order_id.
    QVERIFY(m_world->find<QWidget>(QStringLiteral("insuranceRefunded")));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceRefund")));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceDetailsOrder")));

    // Going from a refunded deposit to an open one shows that the details are rebuilt: the notice
    // from 901 must be gone by the end.
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    QCOMPARE(
        m_world->find<QPushButton>(QStringLiteral("insuranceResult_0"))->property("chosen").toBool(), true);
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("insuranceDetailsOrder"))->text(),
        QStringLiteral("Order number: 17"));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("insuranceDetailsNumber"))->text(),
        QStringLiteral("Insurance number: INV-900"));
    // The deposit holds only pot ids and amounts, and the label shows a name for the id: two of
    // pot 4 read "2  Pot", one of pot 6 reads "1  Tray". Amount and name are two blanks apart.
    QCOMPARE(
        m_world->find<QLabel>(QStringLiteral("insuranceDetailsPot_0"))->text(), QStringLiteral("2  Pot"));
    QCOMPARE(
        m_world->find<QLabel>(QStringLiteral("insuranceDetailsPot_1"))->text(), QStringLiteral("1  Tray"));
    // The amount starts at what can still be paid back: a price of 50 with 0 returned gives 50.
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("amount_input"))->text(), QStringLiteral("50"));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceRefunded")));
}

// The amounts are checked against deposit 900, of which the full 50 is still open.
void ReturnInsuranceTest::refundAmountChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << ""
                           << "This field cannot be empty";
    QTest::newRow("letters") << "1a"
                             << "Enter numbers only";
    // One hundredth above the limit, so even a small excess has to be caught. The limit itself is
    // accepted: the refund test pays out 50.
    QTest::newRow("above the deposit") << "50.01"
                                       << "Refund amount can't be more than insurance amount";
    // Zero gives no error text, so only the check on the top dialog shows that no payment was
    // opened.
    QTest::newRow("zero passes but does nothing") << "0"
                                                  << "";
}

void ReturnInsuranceTest::refundAmountChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, error);
    QVERIFY(open());
    searchAndShow();
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    // The field arrives filled with 50, so typing has to replace that text; otherwise the "empty"
    // row would submit 50.
    m_world->type(QStringLiteral("amount"), amount);
    m_world->click(QStringLiteral("insuranceRefund"));
    ScreenFixture::settle();
    QCOMPARE(m_world->fieldError(QStringLiteral("amount")), error);
    ScreenFixture::settle();
    QCOMPARE(m_world->topName(), QStringLiteral("returnInsuranceDialog"));
}

void ReturnInsuranceTest::refundPaysOutThroughTheMoneyOutPayment()
{
    QVERIFY(open());
    searchAndShow();
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    m_world->type(QStringLiteral("amount"), QStringLiteral("20"));
    m_world->click(QStringLiteral("insuranceRefund"));
    QVERIFY(m_world->waitForTop(QStringLiteral("paymentDialog")));
    auto *payment = m_world->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QCOMPARE(QString::fromUtf8(payment->title().en), QStringLiteral("Refund Insurance"));
    QCOMPARE(payment->amount(), 20.0);
    QCOMPARE(payment->isMoneyOut(), true);
    // In the text form of a UUID, index 14 is the first character of the third group (8 digits, a
    // dash, 4 digits, a dash), which is the version. "1" means a time-based UUID.
    QCOMPARE(payment->operationUuid().mid(14, 1), QStringLiteral("1"));
    // Closed without paying: nothing is recorded and nothing is said.
    m_world->click(QStringLiteral("paymentDialogClose"));
    QVERIFY(m_world->waitForTop(QStringLiteral("returnInsuranceDialog")));
    ScreenFixture::settle();
    // A refund is stored only after payment, so closing the payment dialog must leave the store
    // empty.
    QVERIFY(TestWait::waitFor(OrderInsuranceRefund::allStored(), 10s).isEmpty());
    QVERIFY(m_world->toasts().isEmpty());
}

void ReturnInsuranceTest::refundIsRecordedUploadedAndSearchedAgain_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("status");
    // What remains of the 50 after the refund, as the amount field shows it: 50 - 20 = 30. An
    // empty text means nothing remains and sends the test down its shorter ending.
    QTest::addColumn<QString>("left");
    QTest::newRow("the full price") << "50"
                                    << "returned"
                                    << "";
    QTest::newRow("a part") << "20"
                            << "partial returned"
                            << "30";
}

void ReturnInsuranceTest::refundIsRecordedUploadedAndSearchedAgain()
{
    QFETCH(QString, amount);
    QFETCH(QString, status);
    QFETCH(QString, left);
    // The path ends in the deposit's id on the server, 900, and not in its invoice number. The
    // reply is set up first because the upload follows the payment without further action by the
    // test.
    m_world->backend().setReply("POST", QStringLiteral("/api/v1/returnPot/900"),
        FakeReply::json(Json::parse(R"({"message": "ok"})")));
    ReturnInsuranceDialog *dialog = open();
    QVERIFY(dialog);
    searchAndShow();
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    m_world->type(QStringLiteral("amount"), amount);
    m_world->type(QStringLiteral("notes"), QStringLiteral("two pots back"));
    m_world->click(QStringLiteral("insuranceRefund"));
    QVERIFY(m_world->waitForTop(QStringLiteral("paymentDialog")));
    m_world->payCash(amount);
    QVERIFY(TestWait::waitUntil([&] { return !m_world->toasts().isEmpty(); }, 10s));
    QCOMPARE(m_world->toasts(), QStringList {QStringLiteral("Refund insurance succeeded")});

    // The toast is awaited before this read, so the store is looked at only once the program has
    // reported success.
    const auto refunds = TestWait::waitFor(OrderInsuranceRefund::allStored(), 10s);
    QCOMPARE(refunds.size(), 1);
    QCOMPARE(refunds.first().status, std::optional<QString>(status));
    QCOMPARE(refunds.first().amount, std::optional<double>(amount.toDouble()));
    QCOMPARE(refunds.first().server_insurance_id, std::optional<qint64>(900));
    QCOMPARE(refunds.first().notes, std::optional<QString>(QStringLiteral("two pots back")));
    // The upload is awaited separately, since the success toast does not show that the POST has
    // arrived.
    QVERIFY(TestWait::waitUntil(
        [&] {
            return !m_world->backend().requests("POST", QStringLiteral("/api/v1/returnPot/900")).isEmpty();
        },
        10s));
    // The search ran again, quietly, and the chosen deposit was let go; its
    // row is marked while the back-end still says "not returned".
    QVERIFY(
        TestWait::waitUntil([&] { return m_world->backend().requests("GET", searchPath).size() == 2; }, 10s));
    // The second GET being counted does not mean its reply is on screen yet, so the mark needs a
    // wait of its own.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_world->find<QWidget>(QStringLiteral("insuranceResultDone_0")); }, 10s));
    QVERIFY(!dialog->selectedInsurance());
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceDetails")));

    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    // Nothing is left after the full refund: the notice is shown and there is no amount field for
    // the remaining checks.
    if (left.isEmpty()) {
        QVERIFY(m_world->find<QWidget>(QStringLiteral("insuranceRefunded")));
        return;
    }
    // What is left is all that a second refund may pay back.
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("amount_input"))->text(), left);
    // Above the 30 that are left but below the original 50, so it is refused only if the first
    // refund is counted.
    m_world->type(QStringLiteral("amount"), QStringLiteral("30.5"));
    m_world->click(QStringLiteral("insuranceRefund"));
    ScreenFixture::settle();
    QCOMPARE(m_world->fieldError(QStringLiteral("amount")),
        QStringLiteral("Refund amount can't be more than insurance amount"));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("paymentDialog")));
}

void ReturnInsuranceTest::noOpenShiftPaysOutNothing()
{
    // init() has already built a world with an open shift. It is destroyed first so that two
    // worlds never exist at once.
    m_world.reset();
    m_world = std::make_unique<World>(false);
    QVERIFY(open());
    searchAndShow();
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    // The field still holds the valid amount of 50, so the missing shift is the only thing that
    // can stop this refund.
    m_world->click(QStringLiteral("insuranceRefund"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->toasts().isEmpty(); }, 5s));
    QCOMPARE(m_world->toasts(), QStringList {QStringLiteral("No active shift")});
    ScreenFixture::settle();
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("paymentDialog")));
}

// Refunds stored locally are subtracted from what the back-end reports: 50 - 30 leaves 20 of
// deposit 900, and 30 - 30 leaves nothing of 902.
void ReturnInsuranceTest::aLocalRefundLimitsTheNextOne()
{
    // This station already paid back 30 of deposit 900 and 30 of 902; the
    // back-end does not know yet.
    for (const auto &[id, number] : {std::pair<qint64, const char *> {900, "INV-900"}, {902, "INV-902"}}) {
        OrderInsuranceRefund refund;
        // Relies on the open shift that init() asks for; without one there would be no shift to
        // take the id from.
        refund.shiftId = m_world->read<ShiftProvider>().activeShift()->id;
        refund.server_insurance_id = id;
        refund.insurance_uuid = QString::fromLatin1(number);
        refund.amount = 30;
        refund.is_paid = true;
        // Both refunds say "partial returned", yet 902 ends up as fully refunded. The amounts
        // decide that, not this text.
        refund.status = QStringLiteral("partial returned");
        QVERIFY(TestWait::waitFor(refund.save(), 10s));
    }
    QVERIFY(open());
    searchAndShow();
    // Both rows get the mark although the back-end still calls them "not returned", and although
    // 900 can be refunded further.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_world->find<QWidget>(QStringLiteral("insuranceResultDone_0")); }, 5s));
    QVERIFY(m_world->find<QWidget>(QStringLiteral("insuranceResultDone_2")));

    // Only what is left is offered.
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("amount_input"))->text(), QStringLiteral("20"));
    // One hundredth above the 20 that are left, though far below the full price of 50.
    m_world->type(QStringLiteral("amount"), QStringLiteral("20.01"));
    m_world->click(QStringLiteral("insuranceRefund"));
    ScreenFixture::settle();
    QCOMPARE(m_world->fieldError(QStringLiteral("amount")),
        QStringLiteral("Refund amount can't be more than insurance amount"));
    ScreenFixture::settle();
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("paymentDialog")));

    // Nothing is left of 902: no second refund.
    m_world->click(QStringLiteral("insuranceResult_2"));
    ScreenFixture::settle();
    QVERIFY(m_world->find<QWidget>(QStringLiteral("insuranceRefunded")));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("insuranceRefund")));
}

// Captures three states in both languages: before a search, with an open deposit chosen and with a
// refunded one chosen. It compares no images; it fails only if the dialog or the rows do not
// appear.
void ReturnInsuranceTest::screenshots()
{
    QVERIFY(open());
    m_world->screen().screenshotBothLanguages(QStringLiteral("return-insurance"), QStringLiteral("empty"));
    searchAndShow();
    m_world->click(QStringLiteral("insuranceResult_0"));
    ScreenFixture::settle();
    m_world->screen().screenshotBothLanguages(QStringLiteral("return-insurance"), QStringLiteral("chosen"));
    m_world->click(QStringLiteral("insuranceResult_1"));
    ScreenFixture::settle();
    m_world->screen().screenshotBothLanguages(QStringLiteral("return-insurance"), QStringLiteral("refunded"));
}

// The class uses Q_OBJECT inside a .cpp, so the moc output is included below it, where the class
// is already defined.
QTEST_MAIN(ReturnInsuranceTest)
#include "tst_return_insurance.moc"
