/*
 * Drives the menu toolbar's send, print and dialog buttons through the real screen, and checks the
 * results on fake printers, on the fake backend's recorded uploads and in the shown alerts. A
 * typical test prepares an order and printers, pushes the menu page, clicks a button by its object
 * name and then looks at what came out. Work runs asynchronously, so positive checks wait for a
 * result, while checks that nothing happened first let time pass. The two receipt-counting tests
 * replace real time with a TestClock, which they must advance themselves.
 */
#include "toolbar_test_world.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "logic/detached_task.h"
#include "support/test_clock.h"
#include "views/screens/home/menu/toolbar_logic.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
// Two loopback hosts, one per fake printer, so a test can tell kitchen tickets from receipts by
// which printer received the connection.
const QString kitchenAddress = QStringLiteral("127.0.0.61");
const QString cashierAddress = QStringLiteral("127.0.0.62");
} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so no order,
// printer or recorded request carries over from one row to the next through m_world.
class ToolbarActionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), because the trust applies to the whole process and not
    // to a single world.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init() { m_world = std::make_unique<ToolbarTestWorld>(); }
    // Destroys the old world before the next init() builds one. Assigning in init() alone would
    // construct the new world while the old one still existed.
    void cleanup() { m_world.reset(); }

    void withoutAnOrderNothingIsSentOrPrinted_data();
    void withoutAnOrderNothingIsSentOrPrinted();
    void unpaidTakeawayGoesToPayment();
    void dineInReachesTheKitchenAndLeavesTheTabs();
    void aRefusedSendIsShownOnTheWaitPage();
    void pendingReturnAsksAndAnEmptyRefundSendsNothing_data();
    void pendingReturnAsksAndAnEmptyRefundSendsNothing();
    void pendingReturnRefundIsCollectedThenSent();
    void printGuardIsSharedAndLastsFiveSeconds();
    void onePrintClickPrintsOneReceipt_data();
    void onePrintClickPrintsOneReceipt();
    void printRefusals_data();
    void printRefusals();
    void openersShowTheirDialogs_data();
    void openersShowTheirDialogs();
    void screenshots();

private:
    // Valid only between init() and cleanup(); outside that span m_world is null.
    ToolbarTestWorld &w() { return *m_world; }
    // Order uploads the fake backend has on record. A test that clears the backend counts only
    // what arrives afterwards.
    QList<RecordedRequest> uploads() const
    {
        return m_world->screen->backend().requests("POST", "/api/v1/sendOrderData");
    }
    std::unique_ptr<ToolbarTestWorld> m_world;
};

void ToolbarActionsTest::withoutAnOrderNothingIsSentOrPrinted_data()
{
    // An empty name selects the row that has no button to click: the test then starts the kitchen
    // action directly.
    QTest::addColumn<QString>("button");
    QTest::newRow("print") << QStringLiteral("menuBottomPrint");
    QTest::newRow("send to kitchen, started by the receipt") << QString();
}

void ToolbarActionsTest::withoutAnOrderNothingIsSentOrPrinted()
{
    QFETCH(QString, button);
    w().pushMenu();
    if (button.isEmpty()) {
        // The detached start gives the test no result to wait on, so the event loop is settled
        // before the alert is checked.
        startDetached(onSendToKitchen(), QStringLiteral("test"));
        ScreenFixture::settle();
    } else {
        w().click(button);
    }
    QVERIFY(w().alertShows(QStringLiteral("failAlert"), QStringLiteral("No active order")));
    QVERIFY(uploads().isEmpty());
    // A refused print must leave the guard free, or the next valid print would be turned away.
    QVERIFY(!printGuardIsHeld());
}

// Sending an unpaid take-away order opens the payment dialog first. Closing that dialog without
// paying must leave the order as it was: no upload, no line marked as sent and no success alert.
void ToolbarActionsTest::unpaidTakeawayGoesToPayment()
{
    auto order = w().newOrder(OrderDiningType::takeAway);
    QVERIFY(order);
    w().pushMenu();
    w().click(QStringLiteral("menuActionSendToKitchen"));
    QVERIFY(w().topIs(QStringLiteral("paymentDialog")));
    AppNavigationHandler::popPage();
    // Gives a late upload time to arrive; checked at once, the empty list would prove little.
    TestWait::settle(5s);
    QVERIFY(uploads().isEmpty());
    QVERIFY(!order->items.first()->isSentToKitchen());
    QVERIFY(w().alertText(QStringLiteral("successAlert")).isEmpty());
}

void ToolbarActionsTest::dineInReachesTheKitchenAndLeavesTheTabs()
{
    FakeTcpPrinter *kitchen = w().addPrinter(kitchenAddress, PrinterClassification::kitchen);
    QVERIFY(kitchen);
    auto order = w().newOrder(OrderDiningType::inHouse, {13, 21});
    QVERIFY(order);
    // A category is selected beforehand so that finding none after the send shows that the send
    // cleared it.
    selectedCategoryInMenu().setValue(*w().restaurant().categories().first());
    w().pushMenu();
    w().click(QStringLiteral("menuActionSendToKitchen"));
    QVERIFY(w().alertShows(QStringLiteral("successAlert"), QStringLiteral("Sent to kitchen")));
    QVERIFY(!selectedCategoryInMenu().value());
    for (const auto &line : order->items) {
        QVERIFY(line->isSentToKitchen());
    }
    // Not a take-away order: it leaves the open tabs.
    QVERIFY(!w().operations().openOrders().contains(order));
    // Waits for the connection to close, not just to open, so the whole ticket has arrived before
    // its bytes are read.
    QVERIFY(kitchen->waitForClosedConnections(1, 10s));
    QVERIFY(!kitchen->connections().first().bytes().isEmpty());
}

// An order with no lines makes the send fail. The error belongs on the wait page, with the menu
// still on top and no success alert.
void ToolbarActionsTest::aRefusedSendIsShownOnTheWaitPage()
{
    auto order = w().newOrder(OrderDiningType::inHouse, {});
    QVERIFY(order);
    w().pushMenu();
    w().click(QStringLiteral("menuActionSendToKitchen"));
    // On failure, the message prints the wait page's actual error text.
    QVERIFY2(w().waitPageShows(QStringLiteral("No items to be sent")), qPrintable(w().waitError()));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    QVERIFY(w().alertText(QStringLiteral("successAlert")).isEmpty());
    // The order stays active.
    QCOMPARE(w().operations().activeOrder(), order);
}

void ToolbarActionsTest::pendingReturnAsksAndAnEmptyRefundSendsNothing_data()
{
    // Holds the object name of the dialog button to click. Only confirmCancelAccept leads on to
    // the payment dialog; the other two go straight back to the menu.
    QTest::addColumn<QString>("answer");
    QTest::newRow("kept") << QStringLiteral("confirmCancelKeep");
    QTest::newRow("closed") << QStringLiteral("confirmCancelClose");
    QTest::newRow("confirmed, refund closed without a method") << QStringLiteral("confirmCancelAccept");
}

// Builds a sent and paid order, takes one unit off it to get a pending return, then abandons the
// refund in one of three ways. In each case the return must stay unconfirmed, without payments,
// and nothing may be uploaded.
void ToolbarActionsTest::pendingReturnAsksAndAnEmptyRefundSendsNothing()
{
    QFETCH(QString, answer);
    auto order = w().newOrder(OrderDiningType::inHouse, {13, 13});
    QVERIFY(order);
    // These calls return an optional error, so std::nullopt is the success value.
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    QCOMPARE(w().pay(order), std::nullopt);
    // onSendToKitchen() takes no order argument, so the order it should work on has to be the
    // active one.
    w().operations().setActiveOrder(order, false, true);
    // On an order that is already sent and paid, lowering the quantity adds an unconfirmed entry
    // to order->returns, which the kitchen action then asks about.
    QCOMPARE(TestWait::waitFor(w().operations().decreaseItemQuantity(1, order->items.first(), order), 10s),
        std::nullopt);
    QCOMPARE(order->returns.size(), 1);
    auto pending = order->returns.first();
    QVERIFY(!pending->isConfirmed());
    w().pushMenu();
    // The uploads that the kitchen send and the payment started have arrived
    // before the record is cleared, so that what follows is counted alone.
    TestWait::settle(5s);
    w().screen->backend().clear();

    // The receipt's "Confirm return" runs the kitchen action.
    startDetached(onSendToKitchen(), QStringLiteral("test"));
    QVERIFY(w().topIs(QStringLiteral("confirmCancelDialog")));
    w().click(answer);
    // Popping the dialog stands for closing the refund without choosing a method, after which all
    // three rows meet the same checks.
    if (answer == QStringLiteral("confirmCancelAccept")) {
        QVERIFY(w().topIs(QStringLiteral("paymentDialog")));
        AppNavigationHandler::popPage();
    }
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    TestWait::settle(5s);
    QVERIFY(!pending->isConfirmed());
    QVERIFY(pending->payments.isEmpty());
    QVERIFY(uploads().isEmpty());
    QVERIFY(w().alertText(QStringLiteral("successAlert")).isEmpty());
}

// Follows the same pending return through to the end: confirm with a reason, pay the refund in
// cash, and only then expect the success alert, a confirmed return and its single payment.
void ToolbarActionsTest::pendingReturnRefundIsCollectedThenSent()
{
    FakeTcpPrinter *kitchen = w().addPrinter(kitchenAddress, PrinterClassification::kitchen);
    QVERIFY(kitchen);
    auto order = w().newOrder(OrderDiningType::inHouse, {13, 13});
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    QCOMPARE(w().pay(order), std::nullopt);
    w().operations().setActiveOrder(order, false, true);
    QCOMPARE(TestWait::waitFor(w().operations().decreaseItemQuantity(1, order->items.first(), order), 10s),
        std::nullopt);
    auto pending = order->returns.first();
    // The sign is dropped because the dialog holds the refund as a positive amount; isMoneyOut()
    // carries the direction.
    const double refund = std::abs(pending->calculateReceipt().amountToPay);
    QVERIFY(refund > 0);
    w().pushMenu();
    const int ticketsBefore = kitchen->closedConnections();

    startDetached(onSendToKitchen(), QStringLiteral("test"));
    QVERIFY(w().topIs(QStringLiteral("confirmCancelDialog")));
    // The text typed here must end up as the return's return_reason. It is compared there as an
    // optional, so an unset reason fails as well.
    auto *reason = w().screen->find<QWidget>(QStringLiteral("notes_input"));
    reason->setFocus();
    QTest::keyClicks(reason, QStringLiteral("Cold"));
    w().click(QStringLiteral("confirmCancelAccept"));
    QVERIFY(w().topIs(QStringLiteral("paymentDialog")));
    auto *dialog = w().screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QCOMPARE(QString::fromUtf8(dialog->title().en), QStringLiteral("Refund Order"));
    QCOMPARE(dialog->amount(), refund);
    // The payment is tied to the return's own uuid, not to that of the order.
    QCOMPARE(dialog->operationUuid(), pending->globalUuid());
    QVERIFY(dialog->isMoneyOut());
    // The amount is typed with two decimals, so a refund of 12.5 is entered as "12.50".
    w().payInCash(QString::number(refund, 'f', 2));
    QVERIFY(w().alertShows(QStringLiteral("successAlert"), QStringLiteral("Sent to kitchen")));
    QVERIFY(pending->isConfirmed());
    QCOMPARE(pending->payments.size(), 1);
    QCOMPARE(pending->restaurantOrderReturn().return_reason, std::optional<QString>(QStringLiteral("Cold")));
    // The kitchen hears of the returned unit.
    QVERIFY(kitchen->waitForClosedConnections(ticketsBefore + 1, 10s));
}

// Checks the guard's limits on a timeline that starts at the first print: a click at 3 s is
// refused, a click for another order at 4.999 s is refused too, and at 5 s the guard is free. The
// refused clicks must not restart the period.
void ToolbarActionsTest::printGuardIsSharedAndLastsFiveSeconds()
{
    // Created before any printing starts, so that the printer waits and the guard run on this
    // clock.
    TestClock clock;
    // The kitchen tickets have a printer of their own, so the cashier printer
    // takes only receipts.
    FakeTcpPrinter *kitchen = w().addPrinter(kitchenAddress, PrinterClassification::kitchen);
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(kitchen && cashier);
    auto first = w().newOrder(OrderDiningType::takeAway);
    QCOMPARE(w().sendToKitchen(first), std::nullopt);
    auto second = w().newOrder(OrderDiningType::takeAway);
    QCOMPARE(w().sendToKitchen(second), std::nullopt);
    w().operations().setActiveOrder(first, false, true);
    w().pushMenu();
    // Lets both kitchen tickets finish first, so the counts below start from a known state and no
    // leftover work mixes with the receipts.
    QVERIFY(clock.advanceUntilIdle(100ms));
    QCOMPARE(kitchen->closedConnections(), 2);
    QCOMPARE(cashier->connections().size(), 0);

    w().click(QStringLiteral("menuBottomPrint"));
    const QDateTime printedAt = clock.now();
    QVERIFY(w().alertShows(QStringLiteral("successAlert"), QStringLiteral("Sent to printer")));
    // The printer's wait before the cut passes on the test clock, within the guard's first 3 s.
    QVERIFY(clock.advanceUntil([&] { return cashier->closedConnections() >= 1; }, 10ms));
    QVERIFY(!cashier->connections().first().bytes().isEmpty());

    // Advances only what is left of the first 3 s. If waiting for the receipt used 400 ms, this
    // adds 2600 ms.
    clock.advance(3s - std::chrono::milliseconds(printedAt.msecsTo(clock.now())));
    w().click(QStringLiteral("menuBottomPrint"));
    QVERIFY(
        w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Wait 5 seconds before printing again")));
    // Another order within the same 5 seconds.
    w().operations().setActiveOrder(second, false, true);
    ScreenFixture::settle();
    // Renames the alert already on screen, so the next check for failAlert can't be satisfied by
    // the old one.
    w().screen->find<AlertBox>(QStringLiteral("failAlert"))->setObjectName(QStringLiteral("seenAlert"));
    // 3000 + 1999 = 4999 ms after the print, one millisecond before the guard ends.
    clock.advance(1999ms);
    w().click(QStringLiteral("menuBottomPrint"));
    QVERIFY(
        w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Wait 5 seconds before printing again")));
    QCOMPARE(cashier->connections().size(), 1);

    // Completes the 5000 ms, which pins the limit to the millisecond.
    clock.advance(1ms);
    QVERIFY(!printGuardIsHeld());
    // The second order is active now, so this accepted click prints its receipt and takes the
    // guard again.
    w().click(QStringLiteral("menuBottomPrint"));
    QVERIFY(clock.advanceUntil([&] { return cashier->closedConnections() >= 2; }, 10ms));
    clock.advance(5s);
    QVERIFY(!printGuardIsHeld());
    QVERIFY(clock.advanceUntilIdle(100ms));
    QCOMPARE(cashier->connections().size(), 2);
}

void ToolbarActionsTest::onePrintClickPrintsOneReceipt_data()
{
    // The two flags give four rows, covering each combination of waits and payment.
    QTest::addColumn<bool>("zeroWaits");
    QTest::addColumn<bool>("paid");
    QTest::newRow("default waits") << false << false;
    QTest::newRow("no wait before the cut nor after the print") << true << false;
    QTest::newRow("paid, default waits") << false << true;
    QTest::newRow("paid, no waits") << true << true;
}

// Counts the cashier printer's connections before and after one click; the difference must be
// exactly one, even after all timers have run out.
void ToolbarActionsTest::onePrintClickPrintsOneReceipt()
{
    QFETCH(bool, zeroWaits);
    QFETCH(bool, paid);
    // Set before the first send, so that every print in the test runs with the zero waits.
    if (zeroWaits) {
        NamedPeriods::setOverride(QStringLiteral("printerCutWaitPerThousandRows"), 0ms);
        NamedPeriods::setOverride(QStringLiteral("printerAfterPrintWait"), 0ms);
    }
    TestClock clock;
    // The kitchen tickets have a printer of their own, so the cashier printer
    // takes only receipts.
    FakeTcpPrinter *kitchen = w().addPrinter(kitchenAddress, PrinterClassification::kitchen);
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(kitchen && cashier);
    auto order = w().newOrder(OrderDiningType::takeAway);
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    if (paid) {
        QCOMPARE(w().pay(order), std::nullopt);
    }
    w().operations().setActiveOrder(order, false, true);
    w().pushMenu();
    // The kitchen ticket is out, and so are the payment's customer receipt
    // and drawer kick.
    QVERIFY(clock.advanceUntilIdle(100ms));
    QCOMPARE(kitchen->closedConnections(), 1);
    const qsizetype before = cashier->connections().size();
    // An unpaid order has used the cashier printer zero times so far, a paid one twice.
    QCOMPARE(before, paid ? 2 : 0);
    if (paid) {
        const QByteArray kick = EscPosEncoder::drawerKick();
        // Adds the two matches as 0 or 1, so the kick may come in either connection but not in
        // both: 0 + 1 and 1 + 0 pass, 1 + 1 and 0 + 0 fail.
        QCOMPARE(int(cashier->connections().at(0).bytes().contains(kick))
                + int(cashier->connections().at(1).bytes().contains(kick)),
            1);
    }

    w().click(QStringLiteral("menuBottomPrint"));
    QVERIFY(w().alertShows(QStringLiteral("successAlert"), QStringLiteral("Sent to printer")));
    QVERIFY(clock.advanceUntil([&] { return cashier->closedConnections() >= before + 1; }, 10ms));
    // Every pause of the printing and the print guard run out: nothing more
    // reaches the printer.
    QVERIFY(clock.advanceUntilIdle(100ms));
    // Longer than the 5 s guard, so the guard must have ended by the check below.
    clock.advance(6s);
    ScreenFixture::settle();
    QVERIFY(!printGuardIsHeld());
    // The wait above accepts any count of at least before + 1; this equality is what catches a
    // duplicate receipt.
    QCOMPARE(cashier->connections().size(), before + 1);
    QVERIFY(!cashier->connections().last().bytes().isEmpty());
    QCOMPARE(kitchen->connections().size(), 1);
}

void ToolbarActionsTest::printRefusals_data()
{
    // Each row expects either a toast or an alert. An empty string means that kind of message
    // isn't checked.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("alert");
    QTest::newRow("no lines") << QStringLiteral("empty") << QStringLiteral("Add items to the receipt")
                              << QString();
    QTest::newRow("nothing sent") << QStringLiteral("unsent")
                                  << QStringLiteral("Must send to kitchen before printing") << QString();
    QTest::newRow("a sent line increased")
        << QStringLiteral("increased") << QStringLiteral("Must send to kitchen before printing") << QString();
    QTest::newRow("no cashier printer") << QStringLiteral(
        "noPrinter") << QString() << QStringLiteral("No cashier printer is set up, nothing was printed");
}

// Whatever the reason for the refusal, there must be no success alert, no held guard and no new
// connection to the cashier printer.
void ToolbarActionsTest::printRefusals()
{
    QFETCH(QString, state);
    QFETCH(QString, toast);
    QFETCH(QString, alert);
    // Stays null in the noPrinter row, so each later use is guarded.
    FakeTcpPrinter *cashier = nullptr;
    if (state != QStringLiteral("noPrinter")) {
        cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
        QVERIFY(cashier);
    }
    auto order = w().newOrder(
        OrderDiningType::takeAway, state == QStringLiteral("empty") ? QList<qint64> {} : QList<qint64> {13});
    // The noPrinter row also sends its order, otherwise the click would stop at the "Must send to
    // kitchen" toast before the missing printer mattered.
    if (state == QStringLiteral("increased") || state == QStringLiteral("noPrinter")) {
        QCOMPARE(w().sendToKitchen(order), std::nullopt);
    }
    // Raising the quantity after the send leaves a unit the kitchen hasn't been told about, so
    // printing is refused as for an unsent order.
    if (state == QStringLiteral("increased")) {
        QCOMPARE(TestWait::waitFor(w().operations().increaseItemQuantity(order->items.first(), order), 10s),
            std::nullopt);
    }
    w().pushMenu();
    TestWait::settle(5s);
    const qsizetype before = cashier ? cashier->connections().size() : 0;
    w().click(QStringLiteral("menuBottomPrint"));
    if (!toast.isEmpty()) {
        QVERIFY(TestWait::waitUntil([&] { return w().toastText() == toast; }, 5s));
    }
    if (!alert.isEmpty()) {
        QVERIFY(w().alertShows(QStringLiteral("failAlert"), alert));
    }
    QVERIFY(w().alertText(QStringLiteral("successAlert")).isEmpty());
    QVERIFY(!printGuardIsHeld());
    // Allows time for a stray receipt to reach the printer before the connections are counted
    // again.
    TestWait::settle(5s);
    if (cashier) {
        QCOMPARE(cashier->connections().size(), before);
    }
}

void ToolbarActionsTest::openersShowTheirDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    // Only the discount row asks for an order; the other dialogs must open without one.
    QTest::addColumn<bool>("withOrder");
    QTest::newRow("orders") << QStringLiteral("menuBottomOrders") << QStringLiteral("ordersDialog") << false;
    // Expects the same dialog name as the row above; the test doesn't tell the two views apart.
    QTest::newRow("online orders") << QStringLiteral("menuBottomOnlineOrders")
                                   << QStringLiteral("ordersDialog") << false;
    QTest::newRow("search") << QStringLiteral("menuSearchButton") << QStringLiteral("searchProductsDialog")
                            << false;
    QTest::newRow("exchange") << QStringLiteral("menuActionExchange") << QStringLiteral("giftCodeScreen")
                              << false;
    QTest::newRow("expenditures") << QStringLiteral("menuActionExpenditures")
                                  << QStringLiteral("expendituresDialog") << false;
    QTest::newRow("discount") << QStringLiteral("menuActionDiscount") << QStringLiteral("couponsDialog")
                              << true;
}

void ToolbarActionsTest::openersShowTheirDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(bool, withOrder);
    if (withOrder) {
        QVERIFY(w().newOrder(OrderDiningType::takeAway));
    }
    w().pushMenu();
    w().click(button);
    QVERIFY(w().topIs(dialog));
}

// Clicking print on an unsent order brings up a toast. The wait makes sure it is showing before
// the pictures are taken.
void ToolbarActionsTest::screenshots()
{
    auto order = w().newOrder(OrderDiningType::takeAway);
    w().pushMenu();
    w().click(QStringLiteral("menuBottomPrint"));
    QVERIFY(TestWait::waitUntil([&] { return !w().toastText().isEmpty(); }, 5s));
    w().screen->screenshotBothLanguages(QStringLiteral("toolbar"), QStringLiteral("mustSendFirst"));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(ToolbarActionsTest)
#include "tst_toolbar_actions.moc"
