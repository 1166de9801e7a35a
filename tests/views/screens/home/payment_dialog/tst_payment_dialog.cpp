/*
 * Exercises the payment dialog on its own, opened by a caller that only collects the chosen
 * methods and stores no payment. A helper opens the dialog in a detached coroutine and shares a
 * small record with its callbacks: they append the methods and count the calls, and the coroutine
 * marks the record closed once the dialog has gone. The tests click tiles and keys or send key
 * events, then compare the dialog's state with that record. The fixture, an open shift holding 50
 * in cash, a login and the method catalogue must be ready before a dialog opens.
 */
#include "payment_test_catalogue.h"

#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/settle.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/payment_dialog/field.h"
#include "views/screens/home/payment_dialog/method_box.h"
#include "views/screens/home/payment_dialog/mix_payment_methods_box.h"
#include "views/screens/home/payment_dialog/pay_button.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/screens/home/payment_dialog/payment_keypad_input.h"
#include "views/screens/home/payment_dialog/total_amount_label.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace PaymentTestCatalogue;

namespace {

// What a collect-only opener keeps: the chosen methods, appended.
struct Collected
{
    // Grows with every call, so a second attempt adds its methods after those of the first.
    QList<PaymentMethod> methods;
    // Counts calls, not methods: cash and card together make one call with two methods.
    int calls = 0;
    // What the callbacks return to the dialog. False stands for a payment the opener refuses.
    bool answer = true;
    // Set when the dialog has gone, however it was closed; only calls tells a payment from a
    // cancellation.
    bool closed = false;
};

QCoro::Task<> openCollectOnly(std::shared_ptr<Collected> collected, PaymentDialog *dialog)
{
    // Resumes when the dialog is closed. The shared pointer is a parameter by value and so lives
    // in the coroutine's frame, even after the test function that made it has returned.
    co_await AppNavigationHandler::pushDialog(dialog, false);
    collected->closed = true;
}

PaymentDialog *collectOnlyDialog(
    const std::shared_ptr<Collected> &collected, double amount, bool isMoneyOut = false)
{
    // The lambda is a coroutine, and its captures belong to the closure, not to the coroutine's
    // frame. The body never suspends, so they are read while the closure is surely alive. Adding a
    // co_await here would need a local copy first.
    PaymentDialog::OnMultipleMethods multiple
        = [collected](QList<PaymentMethod> methods) -> QCoro::Task<bool> {
        ++collected->calls;
        collected->methods.append(methods);
        // Read at the moment of the call, so a test can refuse the first attempt and accept the
        // next with the same dialog.
        co_return collected->answer;
    };
    PaymentDialog::OnSinglePayMethod single = [collected](PaymentMethod method) -> QCoro::Task<bool> {
        ++collected->calls;
        collected->methods.append(method);
        co_return collected->answer;
    };
    // The same callback serves both single-method slots, so the record cannot tell which of the
    // two the dialog used.
    return PaymentDialog::forCustomUsage(TextPair {"Deposit refund", "استرجاع تأمين"}, amount,
        QStringLiteral("operation-1"), multiple, single, single, isMoneyOut);
}

// Characters from the hardware keyboard, Arabic-Indic digits too.
void typeText(QWidget *target, const QString &text)
{
    for (const QChar character : text) {
        // The key code is unknown and only the text carries the character, so a digit is
        // recognised by its text. The events go straight to the target, whatever widget has the
        // focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }
    ScreenFixture::settle();
}

} // namespace

// Runs each test and each data row with a new fixture and a newly loaded catalogue, so a row
// cannot see amounts typed in another.
class PaymentDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void collectOnlyCashPaysAndCloses();
    void canSendTable_data();
    void canSendTable();
    void cashBoxTexts();
    void mixedBoxRecomputesTheChange();
    void hardwareKeysTypeAndEnterPays();
    void refusedPaymentStaysOpen();
    void moneyOutAsksWhenTheDrawerIsShort_data();
    void moneyOutAsksWhenTheDrawerIsShort();
    void splitOfferedOnlyWithCashAndCard();
    void catalogueNeverChangesUnderTheDialog();
    void tilesFollowTheSelectionAndTheCatalogue();
    void tapOutsideCloses();
    void keysReachNoBoxOnceTheDialogHasGone();
    void blockedDialogRefusesSelectionAndClosing();
    void largeAmountFitsItsColumn();
    void screenshots();

private:
    PaymentDialog *open(const std::shared_ptr<Collected> &collected, double amount, bool isMoneyOut = false);
    // Clicks the dialog's own keypad; typeText() above stands for the hardware keyboard instead.
    void type(const QString &keys);
    // Looks the dialog up by name and gives null once it has closed, which makes it the way to ask
    // whether it is still open.
    PaymentDialog *dialog() const { return m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")); }
    QString alertText(const QString &name) const
    {
        // No alert and an alert without text both give an empty string, which is enough for the
        // checks made with it.
        auto *alert = m_screen->find<AlertBox>(name);
        return alert ? alert->text() : QString();
    }

    std::unique_ptr<ScreenFixture> m_screen;
};

void PaymentDialogTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void PaymentDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // Alerts stay up far longer than any wait in these tests, so none can vanish before it is
    // read.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    // The 50 is the cash in the drawer that the money-out test measures its amounts against.
    openShift(*m_screen, 50);
    logIn(*m_screen);
    loadPaymentMethods(*m_screen);
}

void PaymentDialogTest::cleanup()
{
    // The joining of tasks done for order payments is not repeated here: these openers only fill a
    // record.
    ScreenFixture::end(m_screen, 20s);
}

PaymentDialog *PaymentDialogTest::open(
    const std::shared_ptr<Collected> &collected, double amount, bool isMoneyOut)
{
    PaymentDialog *shown = collectOnlyDialog(collected, amount, isMoneyOut);
    // Started detached because the coroutine ends only when the dialog closes; waiting for it here
    // would block the test before it could click anything.
    startDetached(openCollectOnly(collected, shown), QStringLiteral("collect-only payment"));
    ScreenFixture::settle();
    // Meant for use while the dialog is open. Tests that have closed it ask dialog() or the
    // record.
    return shown;
}

void PaymentDialogTest::type(const QString &keys)
{
    // In the key string "D" is the delete key and "." the point; the rest are taken as digits.
    // "D.5" thus deletes, then types a point and a five. An empty string clicks nothing.
    for (const QChar key : keys) {
        if (key == QLatin1Char('.')) {
            m_screen->click(QStringLiteral("numberKey_dot"));
        } else if (key == QLatin1Char('D')) {
            m_screen->click(QStringLiteral("numberKey_delete"));
        } else {
            m_screen->click(QStringLiteral("numberKey_%1").arg(key));
        }
    }
}

void PaymentDialogTest::collectOnlyCashPaysAndCloses()
{
    auto collected = std::make_shared<Collected>();
    open(collected, 100);
    QVERIFY(dialog());
    // Grey means that the payment cannot be sent, which is the case until a method is selected and
    // paid in full.
    QCOMPARE(m_screen->find<PaymentDialogParts::PayButton>(QStringLiteral("paymentPayButton"))
                 ->property("color")
                 .toString(),
        QStringLiteral("#ff878787"));
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("cashPaymentBox")));
    type(QStringLiteral("120"));
    // 120 covers the 100, so the button takes its active colour.
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("paymentPayButton"))->property("color").toString(),
        QStringLiteral("#ff373873"));
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    // One call with one method: the single-method callback was used once and the multiple one not
    // at all.
    QCOMPARE(collected->calls, 1);
    QCOMPARE(collected->methods.size(), 1);
    const PaymentMethod &method = collected->methods.first();
    QCOMPARE(method.id, std::optional<qint64>(1));
    QCOMPARE(method.inputtedAmount, std::optional<double>(120));
    // The change is 120 - 100 = 20 and travels with the method.
    QCOMPARE(method.remainingAmount, std::optional<double>(20));
    QVERIFY(!dialog());
    // The opener reports its own operation: the dialog claims no success.
    QVERIFY(alertText(QStringLiteral("successAlert")).isEmpty());
}

void PaymentDialogTest::canSendTable_data()
{
    // The keys for cash are typed first and those for the card second. A row without card keys
    // never touches the second field.
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("cashKeys");
    QTest::addColumn<QString>("cardKeys");
    QTest::addColumn<bool>("expected");
    const QString mixed = QStringLiteral("paymentSplitCashCardTile");
    const QString cash = QStringLiteral("paymentMethodTile_1");
    const QString card = QStringLiteral("paymentMethodTile_2");
    QTest::newRow("nothing selected") << 100.0 << QString() << QString() << QString() << false;
    // A card needs no typed amount, and even an amount of 0 can be sent with it.
    QTest::newRow("card, amount 0") << 0.0 << card << QString() << QString() << true;
    QTest::newRow("card, amount 100") << 100.0 << card << QString() << QString() << true;
    QTest::newRow("bank transfer") << 100.0 << QStringLiteral("paymentMethodTile_5") << QString() << QString()
                                   << true;
    // Cash is short by 0.5, so it cannot be sent; the next row is the exact limit and can.
    QTest::newRow("cash 99.5 of 100") << 100.0 << cash << QStringLiteral("99.5") << QString() << false;
    QTest::newRow("cash 100 of 100") << 100.0 << cash << QStringLiteral("100") << QString() << true;
    QTest::newRow("cash nothing typed") << 100.0 << cash << QString() << QString() << false;
    // Amounts may come with more decimals than the keypad accepts. 10.01 is the next amount that
    // can be typed above 10.005, and it must be enough.
    QTest::newRow("cash 10.01 of 10.005") << 10.005 << cash << QStringLiteral("10.01") << QString() << true;
    // 10.001 rounds to 10.00 at two decimals, so 10 pays it in full. An unrounded comparison would
    // leave 0.001 that nobody can hand over.
    QTest::newRow("cash 10 of 10.001") << 10.001 << cash << QStringLiteral("10") << QString() << true;
    QTest::newRow("cash 50 + card 50")
        << 100.0 << mixed << QStringLiteral("50") << QStringLiteral("50") << true;
    // 110 covers the amount, yet it is refused: the card alone already pays the 100 and leaves no
    // part for cash.
    QTest::newRow("cash 10 + card 100")
        << 100.0 << mixed << QStringLiteral("10") << QStringLiteral("100") << false;
    // Short by 40, and with no cash typed.
    QTest::newRow("card 60 alone") << 100.0 << mixed << QString() << QStringLiteral("60") << false;
    // Also 110 in all, but here the card leaves 60 for cash, and 70 in notes simply gives 10 back.
    QTest::newRow("cash 70 + card 40")
        << 100.0 << mixed << QStringLiteral("70") << QStringLiteral("40") << true;
    QTest::newRow("cash 50 + card 40")
        << 100.0 << mixed << QStringLiteral("50") << QStringLiteral("40") << false;
    // 5 + 5.01 = 10.01, the mixed counterpart of the cash row for 10.005.
    QTest::newRow("mixed of 10.005") << 10.005 << mixed << QStringLiteral("5") << QStringLiteral("5.01")
                                     << true;
}

void PaymentDialogTest::canSendTable()
{
    QFETCH(double, amount);
    QFETCH(QString, tile);
    QFETCH(QString, cashKeys);
    QFETCH(QString, cardKeys);
    QFETCH(bool, expected);
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, amount);
    if (!tile.isEmpty()) {
        m_screen->click(tile);
    }
    // With cash and card together the cash field takes the keys first, so nothing has to be
    // clicked before this.
    type(cashKeys);
    if (!cardKeys.isEmpty()) {
        // The index 1 is the card's field. Its inner cell takes the click that moves the keypad's
        // input there.
        auto *cell = m_screen->find<QWidget>(QStringLiteral("paymentField_1"))
                         ->findChild<QWidget *>(QStringLiteral("paymentFieldCell"));
        QTest::mouseClick(cell, Qt::LeftButton);
        ScreenFixture::settle();
        type(cardKeys);
    }
    QCOMPARE(shown->canSend(), expected);
    const QString colour = expected ? QStringLiteral("#ff373873") : QStringLiteral("#ff878787");
    QCOMPARE(
        m_screen->find<QWidget>(QStringLiteral("paymentPayButton"))->property("color").toString(), colour);
    // Clicked in every row, also where sending is not allowed: the grey button must then neither
    // call the opener nor close the dialog.
    m_screen->click(QStringLiteral("paymentPayButton"));
    ScreenFixture::settle();
    QCOMPARE(collected->calls, expected && !tile.isEmpty() ? 1 : 0);
    QCOMPARE(collected->closed, expected && !tile.isEmpty());
}

void PaymentDialogTest::cashBoxTexts()
{
    auto collected = std::make_shared<Collected>();
    open(collected, 100);
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // The three helpers find their widget on every call, so they stay right if the dialog builds
    // its boxes anew in between.
    const auto remaining = [&] {
        return m_screen->find<TotalAmountLabel>(QStringLiteral("paymentTotalAmount"))->remainingText();
    };
    const auto cashRemaining
        = [&] { return m_screen->find<QLabel>(QStringLiteral("paymentCashRemaining"))->text(); };
    const auto typed = [&] {
        return m_screen->find<PaymentDialogParts::Field>(QStringLiteral("paymentFieldCash"))->text();
    };
    // The texts are compared in English first; the switch to Arabic further down must keep the
    // typed amount.
    m_screen->setLanguage(ScreenFixture::Language::english);
    // With nothing typed the whole amount is still open.
    QCOMPARE(remaining(), QStringLiteral("Remaining : 100"));
    type(QStringLiteral("120"));
    QCOMPARE(typed(), QStringLiteral("120"));
    // 120 - 100 = 20 goes back to the customer, and the text for the open amount is then empty.
    // One of the two shows a number at a time.
    QCOMPARE(cashRemaining(), QStringLiteral("Cash Remaining : 20"));
    QCOMPARE(remaining(), QString());
    type(QStringLiteral("D"));
    // Deleting the last digit leaves 12, so 100 - 12 = 88 is open again and the change disappears.
    QCOMPARE(typed(), QStringLiteral("12"));
    QCOMPARE(cashRemaining(), QStringLiteral("Cash Remaining : "));
    QCOMPARE(remaining(), QStringLiteral("Remaining : 88"));
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QCOMPARE(remaining(), QStringLiteral("المتبقي : 88"));
    QCOMPARE(cashRemaining(), QStringLiteral("المتبقي من الكاش : "));
    type(QStringLiteral("DD"));
    // An emptied field means no amount at all, not an amount of 0.
    QCOMPARE(typed(), QString());
    QCOMPARE(dialog()->selectedMethod()->inputtedAmount, std::nullopt);
    type(QStringLiteral("D.5"));
    // Deleting in an empty field does nothing, and a leading point gets a zero before it.
    QCOMPARE(typed(), QStringLiteral("0.5"));
    QCOMPARE(dialog()->selectedMethod()->inputtedAmount, std::optional<double>(0.5));
    // A third decimal and a second point change nothing.
    type(QStringLiteral("55.9"));
    // Only the first 5 is taken, giving 0.55. The second 5 and the 9 would be third decimals, and
    // the point would be a second one.
    QCOMPARE(typed(), QStringLiteral("0.55"));
}

void PaymentDialogTest::mixedBoxRecomputesTheChange()
{
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, 100);
    m_screen->click(QStringLiteral("paymentSplitCashCardTile"));
    auto *box = m_screen->find<MixPaymentMethodsBox>(QStringLiteral("mixPaymentMethodsBox"));
    QVERIFY(box);
    // The order is fixed: cash at index 0, the card at index 1. The field names and the order of
    // the collected methods follow it.
    QCOMPARE(box->multipleMethods().size(), 2);
    QCOMPARE(box->multipleMethods().at(0)->type, std::optional<qint64>(1));
    QCOMPARE(box->multipleMethods().at(1)->id, std::optional<qint64>(2));
    // No card payment through the terminal service here: no switch.
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentUseNearPay")));
    // Goes to cash, which has the input when the box opens.
    type(QStringLiteral("60"));
    auto *card = m_screen->find<QWidget>(QStringLiteral("paymentField_1"));
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("paymentFieldCell")), Qt::LeftButton);
    ScreenFixture::settle();
    // From here on the keypad types into the card's amount.
    QCOMPARE(box->focusedPaymentMethodIndex(), 1);
    type(QStringLiteral("40"));
    const auto remaining = [&] {
        return m_screen->find<TotalAmountLabel>(QStringLiteral("paymentTotalAmount"))->remainingText();
    };
    m_screen->setLanguage(ScreenFixture::Language::english);
    // 60 + 40 covers the 100 exactly, so nothing is open and the change reads 0. While the sum is
    // short the change is empty instead.
    QCOMPARE(remaining(), QString());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("paymentCashRemaining"))->text(),
        QStringLiteral("Cash Remaining : 0"));
    QVERIFY(shown->canSend());
    // Turns the card's 40 into 400.
    type(QStringLiteral("0"));
    QCOMPARE(box->multipleMethods().at(1)->inputtedAmount, std::optional<double>(400));
    QCOMPARE(remaining(), QString());
    // 60 + 400 - 100 = 360. The change is kept with the cash method although the card's amount
    // caused it.
    QCOMPARE(box->multipleMethods().at(0)->remainingAmount, std::optional<double>(360));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("paymentCashRemaining"))->text(),
        QStringLiteral("Cash Remaining : 360"));
    // The card alone now exceeds the amount, and 360 could not be given back out of 60 in cash.
    QVERIFY(!shown->canSend());
    // Back to 40 and pay: both methods reach the opener, cash first.
    type(QStringLiteral("D"));
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    QCOMPARE(collected->methods.size(), 2);
    QCOMPARE(collected->methods.at(0).inputtedAmount, std::optional<double>(60));
    // The change was computed anew after the deletion; the 360 from before must not reach the
    // opener.
    QCOMPARE(collected->methods.at(0).remainingAmount, std::optional<double>(0));
    QCOMPARE(collected->methods.at(1).inputtedAmount, std::optional<double>(40));
    QCOMPARE(collected->methods.at(1).remainingAmount, std::optional<double>(0));
}

void PaymentDialogTest::hardwareKeysTypeAndEnterPays()
{
    auto collected = std::make_shared<Collected>();
    open(collected, 15);
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // The keys are sent to the dialog itself, which has to pass them on to the box that takes the
    // input.
    QWidget *window = dialog();
    // Arabic-Indic digits type like the keypad.
    typeText(window, QStringLiteral("٢0"));
    // Takes the 0 off 20, leaving 2; the next two characters make it 25 with an open point.
    QTest::keyClick(window, Qt::Key_Backspace);
    typeText(window, QStringLiteral("5."));
    QCOMPARE(m_screen->find<PaymentDialogParts::Field>(QStringLiteral("paymentFieldCash"))->text(),
        QStringLiteral("25."));
    // Enter pays although the text ends in a point: "25." counts as 25, and 25 - 15 gives 10 back.
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    QCOMPARE(collected->methods.first().inputtedAmount, std::optional<double>(25));
    QCOMPARE(collected->methods.first().remainingAmount, std::optional<double>(10));
}

void PaymentDialogTest::refusedPaymentStaysOpen()
{
    auto collected = std::make_shared<Collected>();
    // The opener refuses the payment, as it would after an error of its own.
    collected->answer = false;
    PaymentDialog *shown = open(collected, 30);
    m_screen->click(QStringLiteral("paymentMethodTile_2"));
    m_screen->click(QStringLiteral("paymentPayButton"));
    // The alert comes only after the callback has answered, so the checks below see the finished
    // attempt.
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 20s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("فشل الدفع"));
    QCOMPARE(collected->calls, 1);
    QVERIFY(!collected->closed);
    // The same dialog is still open with the card selected, so the cashier need not begin again.
    QCOMPARE(dialog(), shown);
    QCOMPARE(shown->selectedMethod()->id, std::optional<qint64>(2));
    // The cashier may try again.
    collected->answer = true;
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    // One refused call and one accepted call.
    QCOMPARE(collected->calls, 2);
}

void PaymentDialogTest::moneyOutAsksWhenTheDrawerIsShort_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("answer");
    // 50 is exactly what the drawer holds and needs no question; 80 is more than that and does.
    QTest::newRow("within the drawer") << 50.0 << false << QString();
    QTest::newRow("short, refused") << 80.0 << true << QStringLiteral("cancelButton");
    QTest::newRow("short, confirmed") << 80.0 << true << QStringLiteral("confirmButton");
}

void PaymentDialogTest::moneyOutAsksWhenTheDrawerIsShort()
{
    QFETCH(double, amount);
    QFETCH(bool, asked);
    QFETCH(QString, answer);
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, amount, true);
    // The drawer's cash is loaded in the background and is empty until then. Paying before it is
    // known would not test the comparison.
    QVERIFY(TestWait::waitUntil([&] { return shown->cashInDrawer().has_value(); }, 20s));
    QCOMPARE(*shown->cashInDrawer(), 50.0);
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // QString::number writes 80.0 as "80", so the text holds only characters that the keypad has.
    type(QString::number(amount));
    m_screen->click(QStringLiteral("paymentPayButton"));
    // Money within the drawer goes straight through, without a question.
    if (!asked) {
        QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
        QVERIFY(!m_screen->find<QWidget>(QStringLiteral("confirmDialog")));
        return;
    }
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->find<QWidget>(QStringLiteral("confirmDialog")); }, 20s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("لا يوجد كاش يكفي في الدرج, هل تريد المواصلة؟"));
    m_screen->click(answer);
    ScreenFixture::settle();
    // Refusing the question is not a failed payment: the opener was never called and the typed
    // amount stays.
    if (answer == QStringLiteral("cancelButton")) {
        QCOMPARE(collected->calls, 0);
        QCOMPARE(dialog(), shown);
        QCOMPARE(shown->selectedMethod()->inputtedAmount, std::optional<double>(amount));
        QCOMPARE(m_screen->find<PaymentDialogParts::Field>(QStringLiteral("paymentFieldCash"))->text(),
            QString::number(amount));
        // Still payable once the cashier agrees.
        m_screen->click(QStringLiteral("paymentPayButton"));
        QVERIFY(TestWait::waitUntil(
            [&] { return m_screen->find<QWidget>(QStringLiteral("confirmDialog")); }, 20s));
        // Agreeing on the second attempt joins the path of the row that agrees at once.
        m_screen->click(QStringLiteral("confirmButton"));
    }
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    // A single call in both rows, so the refused question left no payment waiting behind.
    QCOMPARE(collected->calls, 1);
    QCOMPARE(collected->methods.first().inputtedAmount, std::optional<double>(amount));
}

void PaymentDialogTest::splitOfferedOnlyWithCashAndCard()
{
    {
        // The block gives the first dialog its own record, apart from the one of the second dialog
        // below.
        auto collected = std::make_shared<Collected>();
        open(collected, 10, true);
        QVERIFY(m_screen->find<QWidget>(QStringLiteral("paymentSplitCashCardTile")));
        // Listed: every method but the terminal one.
        for (const int id : {1, 2, 3, 5}) {
            QVERIFY(m_screen->find<QWidget>(QStringLiteral("paymentMethodTile_%1").arg(id)));
        }
        QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentMethodTile_4")));
        // Of the two split tiles, this dialog offers only the one for cash and card.
        QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentSplitMultipleTile")));
        m_screen->click(QStringLiteral("paymentDialogClose"));
        // The first dialog must be gone before the second opens, since both have the same object
        // name.
        QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    }
    // The new catalogue has cash but no card, so there is nothing to split cash with. The tile
    // must go while the bank transfer stays.
    loadPaymentMethods(*m_screen, Json::parse(R"([
        {"id": 1, "type": 1, "ar_name": "كاش", "en_name": "Cash"},
        {"id": 5, "type": 3, "ar_name": "تحويل بنكي", "en_name": "Bank transfer"}])"));
    auto collected = std::make_shared<Collected>();
    open(collected, 10);
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("paymentMethodTile_5")));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentSplitCashCardTile")));
}

void PaymentDialogTest::catalogueNeverChangesUnderTheDialog()
{
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, 100);
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    type(QStringLiteral("150"));
    // The same provider that the dialog takes its methods from.
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    // The typed 150 belongs to the dialog's copies. Written into the catalogue, it would show up
    // in the next payment.
    for (const auto &method : restaurant.paymentMethods()) {
        QCOMPARE(method->inputtedAmount, std::nullopt);
        QCOMPARE(method->remainingAmount, std::nullopt);
    }
    // A reload (which notifies) keeps the amounts of the open dialog.
    loadPaymentMethods(*m_screen);
    ScreenFixture::settle();
    QCOMPARE(shown->selectedMethod()->inputtedAmount, std::optional<double>(150));
    QCOMPARE(m_screen->find<PaymentDialogParts::Field>(QStringLiteral("paymentFieldCash"))->text(),
        QStringLiteral("150"));
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    // What the opener keeps is its own copy.
    QCOMPARE(collected->methods.first().remainingAmount, std::optional<double>(50));
    // Paying must not write back into the catalogue either.
    for (const auto &method : restaurant.paymentMethods()) {
        QCOMPARE(method->inputtedAmount, std::nullopt);
    }
}

void PaymentDialogTest::tilesFollowTheSelectionAndTheCatalogue()
{
    using PaymentDialogParts::MethodBox;
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, 100);
    // A QPointer becomes null when its widget is destroyed, so the checks below also prove that
    // selecting a tile does not replace it.
    QPointer<MethodBox> cash = m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_1"));
    QPointer<MethodBox> visa = m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_2"));
    QVERIFY(cash && visa);
    QVERIFY(!cash->isSelected() && !visa->isSelected());
    // A selection restyles the tiles it concerns; they stay the same tiles.
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    QVERIFY(cash && cash->isSelected() && !visa->isSelected());
    m_screen->click(QStringLiteral("paymentMethodTile_2"));
    QVERIFY(cash && visa && !cash->isSelected() && visa->isSelected());
    QCOMPARE(m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_1")), cash.data());
    QCOMPARE(m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_2")), visa.data());
    // The lookup by name gives one tile; this shows that no second one with that name is left
    // behind.
    QCOMPARE(shown->findChildren<MethodBox *>(QStringLiteral("paymentMethodTile_1")).size(), 1);
    QCOMPARE(visa->property("selected").toBool(), true);

    // The catalogue renames cash: the tiles show it, the choice stays, and
    // the renamed tile pays with the method as it is now.
    Json methods = paymentMethods();
    methods[0]["ar_name"] = "نقدا";
    loadPaymentMethods(*m_screen, methods);
    ScreenFixture::settle();
    // Looked up anew, because a changed catalogue may replace the tiles.
    auto *renamed = m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_1"));
    QVERIFY(renamed);
    QCOMPARE(renamed->text(), QStringLiteral("نقدا"));
    // The card was selected before the reload and must still be.
    QVERIFY(m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_2"))->isSelected());
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // The selection carries the new name, so the tile does not hand out a method from before the
    // reload.
    QCOMPARE(shown->selectedMethod()->ar_name, std::optional<QString>(QStringLiteral("نقدا")));
    QVERIFY(m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_1"))->isSelected());
    // Another language shows the other names.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(
        m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_2"))->text(), QStringLiteral("Visa"));
    QVERIFY(m_screen->find<MethodBox>(QStringLiteral("paymentMethodTile_1"))->isSelected());
    m_screen->setLanguage(ScreenFixture::Language::arabic);
}

void PaymentDialogTest::tapOutsideCloses()
{
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, 10);
    // The dialog lies on a barrier that is its parent. geometry() is given in the parent's
    // coordinates, so its centre can be used for a click on the barrier.
    QWidget *barrier = shown->parentWidget();
    QVERIFY(barrier);
    // Inside: stays.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, shown->geometry().center());
    ScreenFixture::settle();
    QVERIFY(!collected->closed);
    // A corner of the barrier, outside the dialog.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    // Closing in this way pays nothing.
    QCOMPARE(collected->calls, 0);
}

void PaymentDialogTest::keysReachNoBoxOnceTheDialogHasGone()
{
    auto collected = std::make_shared<Collected>();
    open(collected, 10);
    // The keypad input is reached through a free function and not through the dialog. Left open,
    // it would go on taking keys for a box that no longer exists.
    QVERIFY(paymentKeypadInput().isOpen());
    m_screen->click(QStringLiteral("paymentDialogClose"));
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    ScreenFixture::settle();
    QVERIFY(!paymentKeypadInput().isOpen());
}

void PaymentDialogTest::blockedDialogRefusesSelectionAndClosing()
{
    auto collected = std::make_shared<Collected>();
    PaymentDialog *shown = open(collected, 10);
    // A selection made before the block, so that a refused change can be seen.
    m_screen->click(QStringLiteral("paymentMethodTile_2"));
    // While a card payment through the terminal service runs.
    shown->changeBlockingState(true);
    ScreenFixture::settle();
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    QCOMPARE(shown->selectedMethod()->id, std::optional<qint64>(2));
    // The close button, a tap outside and Escape are tried in turn, and none may close the dialog.
    m_screen->click(QStringLiteral("paymentDialogClose"));
    QTest::mouseClick(shown->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(shown, Qt::Key_Escape);
    ScreenFixture::settle();
    QCOMPARE(dialog(), shown);
    QVERIFY(!collected->closed);
    shown->changeBlockingState(false);
    ScreenFixture::settle();
    // The same key closes it now, so it was the block that held it open and not a key that never
    // arrived.
    QTest::keyClick(shown, Qt::Key_Escape);
    QVERIFY(TestWait::waitUntil([&] { return collected->closed; }, 20s));
    QCOMPARE(collected->calls, 0);
}

void PaymentDialogTest::largeAmountFitsItsColumn()
{
    auto collected = std::make_shared<Collected>();
    // A long amount with decimals, the hard case for the width of the total's column.
    open(collected, 1234567.89);
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    auto *column = m_screen->find<QWidget>(QStringLiteral("paymentTotalAmount"));
    auto *amount = m_screen->find<RiyalMoneyAmount>(QStringLiteral("paymentTotalAmountValue"));
    QVERIFY(column && amount);
    QCOMPARE(amount->text(), RiyalMoneyAmount::amountText(1234567.89, true));
    // Compares the width the amount asks for with the width it has; text that is cut off would
    // otherwise go unnoticed. The message gives both numbers on failure.
    QVERIFY2(amount->sizeHint().width() <= column->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(amount->sizeHint().width()).arg(column->width())));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("large-amount"));
}

void PaymentDialogTest::screenshots()
{
    auto collected = std::make_shared<Collected>();
    open(collected, 86.25);
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("nothing-selected"));
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // 50 of 86.25 is too little, so this picture shows an amount still open.
    type(QStringLiteral("50"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("cash-short"));
    // Deletes the 0 and types two more: 50 becomes 5 and then 500, which is more than enough.
    type(QStringLiteral("D00"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("cash"));
    m_screen->click(QStringLiteral("paymentMethodTile_3"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("card"));
    m_screen->click(QStringLiteral("paymentMethodTile_5"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("other-method"));
    m_screen->click(QStringLiteral("paymentSplitCashCardTile"));
    // Switching to the split starts with the cash field, so this 50 is cash.
    type(QStringLiteral("50"));
    auto *card = m_screen->find<QWidget>(QStringLiteral("paymentField_1"));
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("paymentFieldCell")), Qt::LeftButton);
    ScreenFixture::settle();
    // 50 + 36.25 = 86.25, the exact amount, which is why the last check expects that it can be
    // sent.
    type(QStringLiteral("36.25"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("cash-and-card"));
    QVERIFY(dialog()->canSend());
}

QTEST_MAIN(PaymentDialogTest)
#include "tst_payment_dialog.moc"
