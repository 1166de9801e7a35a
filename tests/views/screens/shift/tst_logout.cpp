/*
 * Plays the user through the staff logout against a fake back-end that records what it is sent.
 * init() logs a cashier in and puts a bare home page on the navigator; a test then opens a shift
 * if it needs one, scripts the replies and starts the flow with runLogout(), which does not wait
 * for its end. While the flow stands at a question, the test recognises the page by the object
 * name from top(), clicks on, and at last compares requests, providers and the stored data.
 * startShift() has to come before the steps whose requests are counted, because it empties the
 * record.
 */
#include "staff_session.h"
#include "support/compare_json.h"

#include "data/models/local_printer.h"
#include "data/models/product.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/named_periods.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"
#include "views/screens/shift/close_orders_error_dialog.h"
#include "views/screens/shift/logout_logic.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include "../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include <QHostAddress>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;
using namespace StaffSession;

namespace {
// Lies in the loopback range, so print data stays on this machine. The same text is searched for
// in the stored printer list after the logout.
const QString printerAddress = QStringLiteral("127.0.0.9");

// Sets just the three fields these tests vary: paid and cancelled tell whether an order is
// settled, and an online id makes it an online order. Leaving the id out gives a local one.
std::shared_ptr<RestaurantOrderController> orderOf(
    bool paid, bool cancelled, std::optional<qint64> onlineId = {})
{
    RestaurantOrder row;
    row.is_paid = paid;
    row.is_canceled = cancelled;
    row.online_order_id = onlineId;
    return std::make_shared<RestaurantOrderController>(row);
}
} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each test and each
// data row. A slot ending in _data supplies the rows for the slot of the same name without the
// ending.
class LogoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutAShiftTheLogoutRunsAtOnce();
    void aShiftWithoutOrdersEndsThenLogsOut();
    void unsettledOrdersBlockTheEnd_data();
    void unsettledOrdersBlockTheEnd();
    void backOnTheQuestionChangesNothing();
    void closingTheClosingFloatKeepsTheShift();
    void aRefusedEndKeepsTheShiftRunning();
    void stationAccountsSkipTheQuestions_data();
    void stationAccountsSkipTheQuestions();
    void aFailedLogoutSaysSoAndKeepsTheSession();
    void twoRefusedSessionsGiveOneLogout();

private:
    void startShift();
    QString top() const { return m_screen->topPage() ? m_screen->topPage()->objectName() : QString(); }
    // A QCoro task starts at once and hands control back at its first wait, so the test can answer
    // the questions that follow. The task is stored instead of awaited, since awaiting it here
    // would block before a click could be made. Some tests start two in a row.
    void runLogout() { m_running.emplace_back(logoutAndExit()); }
    void closeWithAmount(const QString &amount);
    // The body stays the same for a failure; the status alone makes it one.
    void scriptLogout(int status = 200)
    {
        m_screen->backend().setReply(
            "POST", "/api/v1/staff/logout", FakeReply::json({{"message", "bye"}}, status));
    }

    std::unique_ptr<ScreenFixture> m_screen;
    // Holds the started logouts until cleanup(), including those a test leaves standing at a
    // question.
    std::vector<QCoro::Task<void>> m_running;
};

void LogoutTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // Far longer than the waits in these tests, so a toast does not run out while a test is still
    // looking at the screen.
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    // The wait page's error stays briefly here; its standard 4 s are
    // checked on the page itself.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 200ms);
    // Answers the version query with a 404, so that it gets a reply but no version.
    m_screen->backend().setReply(
        "GET", "/api/v1/windowsAppLinks/latestVersion", FakeReply::json({{"message", "none"}}, 404));
    logIn(*m_screen);
    // Stands in for the real home screen. The tests know it by its object name, and coming back to
    // it is how they see that a logout was called off.
    auto *home = new QWidget;
    home->setObjectName(QStringLiteral("homeScreen"));
    AppNavigationHandler::pushPage(home, true);
    ScreenFixture::settle();
}

// The fixture goes first, while the tasks are still held: closeFixture() gives running work time
// to end with its services alive. Then the tasks are dropped.
void LogoutTest::cleanup()
{
    closeFixture(m_screen);
    m_running.clear();
    // The override does not belong to the fixture and would outlive it, so the standard value is
    // put back by hand.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 4s);
}

// Opens a shift with 10 in the drawer and waits for the outcome. An empty optional means success;
// a text in it would be an error and fails the comparison. The record is emptied at the end, so
// that later request counts start from zero and leave out createShift.
void LogoutTest::startShift()
{
    m_screen->backend().setReply("POST", "/api/v1/createShift", FakeReply::json({{"id", "77"}}));
    QCOMPARE(TestWait::waitFor(m_screen->registry().read<ShiftProvider>().startShift(10), 10s),
        std::optional<QString>());
    m_screen->backend().clear();
}

// Fills in the closing float and confirms it twice, once on the dialog and once on the question
// after it. The keypad is passed on so that the keys are looked up inside it: "80.5" clicks
// numberKey_8, numberKey_0, numberKey_dot and numberKey_5. If the dialog does not come up, the
// check returns from here before a key is clicked.
void LogoutTest::closeWithAmount(const QString &amount)
{
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("depositsDialog"); }, 5s));
    typeKeys(*m_screen, amount, m_screen->find(QStringLiteral("depositKeypad")));
    click(*m_screen, QStringLiteral("depositConfirm"));
    click(*m_screen, QStringLiteral("depositConfirmYes"));
}

// With no shift open the flow asks nothing. The providers are filled beforehand, because a check
// that they are empty after the logout proves something only if they held something before it.
void LogoutTest::withoutAShiftTheLogoutRunsAtOnce()
{
    scriptLogout();
    auto &printing = m_screen->registry().read<RestaurantPrintingProvider>();
    printing.addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    QCOMPARE(printing.printers().size(), 1);
    auto &pusher = m_screen->registry().read<PusherProvider>();
    pusher.setEnablePusher(true);
    auto &restaurant = m_screen->registry().read<RestaurantProvider>();
    // An empty product is enough: only the length of the list matters below.
    restaurant.appendToListForTest<Product>(std::make_shared<Product>());

    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    // The login page has replaced home instead of lying on top of it, so there is no page of the
    // old session to go back to.
    QCOMPARE(m_screen->navigator().pages().size(), 1);
    const QList<RecordedRequest> logouts = m_screen->backend().requests("POST", "/api/v1/staff/logout");
    QCOMPARE(logouts.size(), 1);
    COMPARE_JSON(logouts.first().json(), (nlohmann::ordered_json {{"staff_no", "123456"}}));
    QVERIFY(!m_screen->registry().read<AuthorizationProvider>().auth());
    QVERIFY(!pusher.isPusherEnabled());
    QVERIFY(!m_screen->registry().read<CashierSideForClientScreenProvider>().isPaired());
    // Waited for, as the lists may be emptied a little after the login page appears.
    QVERIFY(TestWait::waitUntil([&] { return restaurant.products().isEmpty(); }, 5s));
    QVERIFY(!restaurant.restaurantSettings());
    QVERIFY(printing.printers().isEmpty());
    // The stored printers stay for the next login.
    const std::optional<QString> stored = TestWait::waitFor(
        SharedPreferencesController::getDataItem(QStringLiteral("M-1:printers"), &printing), 5s);
    // The key begins with M-1, the membership number in userDocument(). The printers have left
    // memory, but their entry in the storage must still name the address.
    QVERIFY(stored && stored->contains(printerAddress));
    // The notice exists on the page but stays hidden, since the user left by choice.
    // twoRefusedSessionsGiveOneLogout() covers the case where it shows.
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("loginUnauthenticatedNotice"))->isVisible());
}

// Goes the whole way: question, closing float, end of shift, logout, and a report on the printer.
void LogoutTest::aShiftWithoutOrdersEndsThenLogsOut()
{
    FakeTcpPrinter printer;
    // Listening on this address can fail on some systems. The result is kept so that the printing
    // checks at the end are left out there, while the rest of the test still counts.
    const bool printerListens = printer.listen(QHostAddress(printerAddress));
    startShift();
    scriptLogout();
    m_screen->backend().setReply("POST", "/api/v1/endShift", FakeReply::json({{"message", "ok"}}));
    m_screen->registry().read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("end-shift"), QStringLiteral("confirm"));
    click(*m_screen, QStringLiteral("confirmShiftExitYes"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("depositsDialog"); }, 5s));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("depositHello"))->text(),
        QStringLiteral("We wish you a happy day"));
    m_screen->screenshotBothLanguages(QStringLiteral("float"), QStringLiteral("closing"));
    closeWithAmount(QStringLiteral("80.5"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    const QList<RecordedRequest> ends = m_screen->backend().requests("POST", "/api/v1/endShift");
    QCOMPARE(ends.size(), 1);
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
    // Equal times are accepted because both requests can arrive within the same millisecond.
    QVERIFY(ends.first().receivedAtMs
        <= m_screen->backend().requests("POST", "/api/v1/staff/logout").first().receivedAtMs);
    QVERIFY(!m_screen->registry().read<ShiftProvider>().activeShift());
    // Reads the shift back from storage by the user id 5 of userDocument(), as the provider no
    // longer has an active one.
    const std::optional<Shift> stored = TestWait::waitFor(Shift::latestShiftOf(5), 5s);
    QVERIFY(stored);
    // 3 is the status of an ended shift here; a running one has 2, as
    // aRefusedEndKeepsTheShiftRunning() expects.
    QCOMPARE(stored->status_index, std::optional<qint64>(3));
    QCOMPARE(stored->end_drawer_amount, std::optional<double>(80.5));
    if (printerListens) {
        // The shift report reached the cashier printer.
        QVERIFY(printer.waitForClosedConnections(1, 10s));
        // Read after the connection has closed, when the printer has received the whole report.
        QVERIFY(!printer.connections().first().bytes().isEmpty());
    }
}

void LogoutTest::unsettledOrdersBlockTheEnd_data()
{
    QTest::addColumn<bool>("firstOpenIsOnline");
    QTest::newRow("local order open") << false;
    QTest::newRow("online order open") << true;
}

// The cancelled order is given the opposite kind to the open one. In the online row it has no id
// and the open order has 12; in the local row it has 9 and the open order has none. A flow that
// stopped at the cancelled order would therefore open the wrong list in both rows.
void LogoutTest::unsettledOrdersBlockTheEnd()
{
    QFETCH(bool, firstOpenIsOnline);
    startShift();
    // A cancelled order that was never paid counts as settled: the list to
    // open follows the first order that is neither.
    m_screen->registry().read<RestaurantOperationProvider>().setShiftOrdersForTest({orderOf(true, false),
        orderOf(false, true, firstOpenIsOnline ? std::nullopt : std::optional<qint64>(9)),
        orderOf(false, false, firstOpenIsOnline ? std::optional<qint64>(12) : std::nullopt)});
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("closeOrdersErrorDialog"); }, 5s));
    QCOMPARE(m_screen->find<CloseOrdersErrorDialog>(QStringLiteral("closeOrdersErrorDialog"))->isOnline(),
        firstOpenIsOnline);
    m_screen->screenshotBothLanguages(QStringLiteral("end-shift"), QStringLiteral("orders-open"));
    click(*m_screen, QStringLiteral("closeOrdersComplete"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("ordersDialog"); }, 5s));
    auto *orders = m_screen->find<OrdersDialog>(QStringLiteral("ordersDialog"));
    QCOMPARE(
        orders->type(), firstOpenIsOnline ? OrdersDialogType::onlineOrders : OrdersDialogType::normalOrders);
    QCOMPARE(orders->initialFilter(), OrdersDialogFilter::notPaid);
    // The error dialog must be gone, not merely covered by the orders list.
    QVERIFY(!m_screen->find(QStringLiteral("closeOrdersErrorDialog")));
    QVERIFY(m_screen->registry().read<ShiftProvider>().activeShift());
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/endShift").isEmpty());

    // One paid and one cancelled: the shift can end.
    AppNavigationHandler::popPage();
    // Replaces the three orders by two settled ones. The second logout then gets as far as the
    // question, where the test leaves it.
    m_screen->registry().read<RestaurantOperationProvider>().setShiftOrdersForTest(
        {orderOf(true, false), orderOf(false, true)});
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
}

// Tries both ways of declining, the back button and a click outside the dialog, with a fresh
// logout for each.
void LogoutTest::backOnTheQuestionChangesNothing()
{
    startShift();
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
    click(*m_screen, QStringLiteral("confirmShiftExitBack"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("homeScreen"); }, 5s));
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
    // Sent to the window, not to a widget, so it lands on whatever lies under that point; near the
    // corner that is the area around the dialog.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("homeScreen"); }, 5s));
    QVERIFY(m_screen->registry().read<ShiftProvider>().activeShift());
    QVERIFY(m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
    // Counts requests to any path, so neither endShift nor logout can have been sent.
    QCOMPARE(m_screen->backend().requestCount(), 0);
}

// Return on the question counts as yes. Closing the float after it calls off the whole logout,
// with the shift still active and nothing sent.
void LogoutTest::closingTheClosingFloatKeepsTheShift()
{
    startShift();
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
    QTest::keyClick(m_screen->find(QStringLiteral("confirmShiftExit")), Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("depositsDialog"); }, 5s));
    click(*m_screen, QStringLiteral("depositClose"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("homeScreen"); }, 5s));
    QVERIFY(m_screen->registry().read<ShiftProvider>().activeShift());
    QCOMPARE(m_screen->backend().requestCount(), 0);
}

// The back-end refuses endShift, so the flow has to stop there: the shift keeps running and no
// logout request follows.
void LogoutTest::aRefusedEndKeepsTheShiftRunning()
{
    startShift();
    m_screen->backend().setReply(
        "POST", "/api/v1/endShift", FakeReply::json({{"message", "Shift is locked"}}, 500));
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmShiftExit"); }, 5s));
    click(*m_screen, QStringLiteral("confirmShiftExitYes"));
    closeWithAmount(QStringLiteral("5"));
    QVERIFY(TestWait::waitUntil(
        [&] {
            // The page may not be up yet when this is first asked; a null pointer counts as not
            // finished.
            auto *wait = m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"));
            return wait && wait->finished();
        },
        10s));
    // Read straight after the wait, because the page stays for just the 200 ms set in init()
    // before home comes back.
    QVERIFY(!m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"))->succeeded());
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("homeScreen"); }, 5s));
    const auto &shift = m_screen->registry().read<ShiftProvider>().activeShift();
    QVERIFY(shift);
    QCOMPARE(shift->status_index, std::optional<qint64>(2));
    QVERIFY(m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/staff/logout").isEmpty());
}

void LogoutTest::stationAccountsSkipTheQuestions_data()
{
    QTest::addColumn<QString>("account");
    QTest::newRow("kitchen display") << "kds";
    QTest::newRow("payment terminal") << "paymentTerminal";
}

void LogoutTest::stationAccountsSkipTheQuestions()
{
    QFETCH(QString, account);
    // init() has already logged a cashier in. That session is dropped locally, so that logIn() can
    // start over with the account type of the row.
    m_screen->registry().read<AuthorizationProvider>().setAuthForTest(std::nullopt);
    logIn(*m_screen, account.toLatin1().constData());
    scriptLogout();
    runLogout();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    // No click is made in this test, so a question would have held the flow up before the login
    // page.
    QVERIFY(!m_screen->find(QStringLiteral("confirmShiftExit")));
    QVERIFY(!m_screen->find(QStringLiteral("depositsDialog")));
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
}

// After a refused logout the flow ends on the start-shift page, not on home, and the staff member
// is still logged in.
void LogoutTest::aFailedLogoutSaysSoAndKeepsTheSession()
{
    scriptLogout(500);
    m_screen->registry().read<PusherProvider>().setEnablePusher(true);
    runLogout();
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *wait = m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"));
            return wait && wait->finished();
        },
        10s));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("startEmployeeShiftScreen"); }, 10s));
    QVERIFY(m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
    // The pusher is off although the logout failed: the flow does not switch it back on.
    QVERIFY(!m_screen->registry().read<PusherProvider>().isPusherEnabled());
    auto *alert = m_screen->find<QLabel>(QStringLiteral("alertText"));
    QVERIFY(alert);
    // Only the beginning is compared, which leaves room for a reason after it. The text is Arabic
    // because the test has not changed the language yet.
    QVERIFY(alert->text().startsWith(QStringLiteral("فشل تسجيل الخروج")));
    m_screen->screenshotBothLanguages(QStringLiteral("logout"), QStringLiteral("failed"));
}

void LogoutTest::twoRefusedSessionsGiveOneLogout()
{
    scriptLogout();
    m_screen->backend().setReply(
        "GET", "/api/v1/checkServerConnection", FakeReply::json({{"message", "Unauthenticated."}}, 401));
    auto &time = m_screen->registry().read<TimeProvider>();
    // Both checks are started before either is waited for, so two refusals come in for the same
    // session. Each could start a logout of its own.
    auto first = time.checkConnectivityToServer();
    auto second = time.checkConnectivityToServer();
    QVERIFY(m_screen->backend().waitForRequests(2, 10s));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    // Gives a second logout time to show itself before the requests and pages are counted.
    ScreenFixture::settle();
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("loginUnauthenticatedNotice"))->isVisible());
    QCOMPARE(m_screen->navigator().pages().size(), 1);
    QVERIFY(!m_screen->registry().read<AuthorizationProvider>().auth());
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("after-refused-session"));
}

QTEST_MAIN(LogoutTest)
#include "tst_logout.moc"
