/*
 * Drives the home screen through a fixture with a fake backend and checks scan collection, the
 * upload sweep, data sync, the restored menu style, the customer display dialog and the alert
 * streams. Before each test or data row, init builds a new fixture, opens a shift, logs in and
 * loads products with chosen bar codes; cleanup ends it. Tests of exact periods move a TestClock
 * by hand, while results that arrive asynchronously are awaited through TestWait. Outcomes are
 * read from the context's providers, from widgets found by object name, and from the requests the
 * backend recorded.
 */
#include "menu/menu_test_catalogue.h"

#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/shift.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/models/device_connecting_to.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/client_side/station_link_environment.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/station_server.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/free_port.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "views/screens/home/connected_client_dialog.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
QCoro::Task<> pushConnectedClientDialog()
{
    co_await AppNavigationHandler::pushDialog(new ConnectedClientDialog, true);
}

// A bare widget with no scan handling of its own, so keys sent to it can reach a scan only if the
// home screen picks them up from behind the dialog. Tests recognise it on top by its object name.
QCoro::Task<> pushPlainDialog()
{
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("plainDialog"));
    dialog->resize(300, 200);
    co_await AppNavigationHandler::pushDialog(dialog, false);
}

// A key as a keyboard or a scanner sends it.
void typeKey(QWidget *target, const QString &text)
{
    // Enter goes out as a real Return key, because the "trailing enter" row needs the key itself
    // and not a printable character.
    if (text == QLatin1String("\n")) {
        QTest::keyClick(target, Qt::Key_Return);
        return;
    }
    // The character travels in the event's text and the key code stays unknown. That lets one path
    // send Latin letters as well as Arabic-Indic digits, and it means the receiver has to read the
    // text, not the key.
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, text, Qt::NoModifier);
}
} // namespace

// QtTest runs the private slots as tests, apart from the reserved names initTestCase, init and
// cleanup. A slot ending in _data fills the table for the test of the same name, which then runs
// once per row, with init and cleanup around each row.
class HomePageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scannedCodes_data();
    void scannedCodes();
    void scanEndsOnlyAfterTheSilence();
    void nothingCollectedUnderADialog();
    void refusedScanShowsNoSuccess();
    void firstUploadSweepAfterOnePeriod();
    void syncDataWaitsAtLeastOneSecond();
    void syncDataShowsTheFirstError();
    void onlineOrdersOnlyWhenActive_data();
    void onlineOrdersOnlyWhenActive();
    void menuStyleRestored_data();
    void menuStyleRestored();
    void connectedClientDialogDisconnects();
    void pageLifetimeHoldsTheAlertStreams();

private:
    HomeScreen *pushHome();
    QString alertText(const QString &name) const;
    qint64 waterQuantity() const;
    void scriptCatalogueLoads();

    // Created in init and ended in cleanup, so no test sees another test's providers, pages or
    // recorded requests.
    std::unique_ptr<ScreenFixture> m_screen;
};

// Runs once, before the first init, since the setting applies to the whole process and not to one
// fixture.
void HomePageTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

// A QVERIFY that fails in here makes QtTest skip the test function, so the tests can rely on the
// shift and the catalogue being there.
void HomePageTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Ten minutes keeps an alert on screen while a test moves its clock by seconds and then reads
    // the text. It also gives weight to checks that no success alert exists: one that had appeared
    // would still be found.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    QVERIFY(m_screen->openShift(0, false));
    logIn(*m_screen);
    load(*m_screen);
    // Bar codes: water "123", tea "abc", the sold-out cake "999", and the
    // shisha later in the catalogue with water's code again.
    Json list = products(false);
    // Products 13 and 21 share "123" on purpose, so a scan of it must choose between them; 10 gets
    // lower-case "abc" for the case test, and 14 gets "999" for the refused scan.
    for (auto &product : list) {
        const auto id = product["id"].get<qint64>();
        if (id == 13 || id == 21) {
            product["bar_code"] = "123";
        } else if (id == 10) {
            product["bar_code"] = "abc";
        } else if (id == 14) {
            product["bar_code"] = "999";
        }
    }
    // The changed list has to be scripted before the reload below, which is what brings the bar
    // codes into the provider. The load yields a value that tests false on success, hence the
    // negation.
    m_screen->backend().setReply("GET", "/api/v1/cashier/products", FakeReply::json(list));
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadProducts(), 10s));
}

// The selected category is reached through a free function and not through the fixture, so ending
// the fixture is not enough and it is reset separately.
void HomePageTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
    selectedCategoryInMenu().setValue(std::nullopt);
}

// The navigation handler takes over the page; the returned pointer is only borrowed and dangles
// once the page is replaced. Settling first lets the page finish opening before a test sends keys
// or looks for widgets.
HomeScreen *HomePageTest::pushHome()
{
    auto *home = new HomeScreen;
    AppNavigationHandler::pushPage(home);
    ScreenFixture::settle();
    return home;
}

// Gives an empty string when no alert of that name exists, so a caller can poll for a text without
// checking for the widget first, and can test for absence with isEmpty.
QString HomePageTest::alertText(const QString &name) const
{
    auto *alert = m_screen->find<AlertBox>(name);
    return alert ? alert->text() : QString();
}

// Sums the quantity over the lines of product 13, and gives 0 without an active order. Product 21
// carries the same bar code but is not counted, so a scan that picked it would leave this at 0.
qint64 HomePageTest::waterQuantity() const
{
    auto order = m_screen->context().read<RestaurantOperationProvider>().activeOrder();
    if (!order) {
        return 0;
    }
    qint64 quantity = 0;
    for (const auto &line : order->items) {
        if (line->restaurantOrderItem().product_id == 13) {
            quantity += line->quantity();
        }
    }
    return quantity;
}

// The "shown" column is the text expected in the overlay, not the raw keys: Arabic-Indic digits
// appear as "123", and Enter adds nothing. "ABC" is shown as typed but must not match the product
// coded "abc", so the lookup is case-sensitive.
void HomePageTest::scannedCodes_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("alert");
    const QString added = QStringLiteral("تم إضافة المنتج");
    QTest::newRow("digits") << QStringList {"1", "2", "3"} << "123" << true << added;
    QTest::newRow("arabic-indic digits") << QStringList {"١", "٢", "٣"} << "123" << true << added;
    QTest::newRow("trailing enter") << QStringList {"1", "2", "3", "\n"} << "123" << true << added;
    QTest::newRow("letter case differs")
        << QStringList {"A", "B", "C"} << "ABC" << false << QStringLiteral("العنصر غير موجود");
}

void HomePageTest::scannedCodes()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(bool, added);
    QFETCH(QString, alert);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(m_screen->newTakeawayOrder());
    // Created before the page is pushed, so that the page's scan timing runs on this clock from
    // the start.
    TestClock clock;
    HomeScreen *home = pushHome();
    for (const QString &key : keys) {
        typeKey(home, key);
        // Also runs after the last key, so 100 ms of silence have already passed when the loop
        // ends; the later advance subtracts them.
        clock.advance(100ms);
    }
    // An empty optional means that no code is being collected, so this checks both that a scan is
    // running and what it holds.
    QCOMPARE(home->scanText(), std::optional<QString>(shown));
    auto *overlay = m_screen->find<QWidget>(QStringLiteral("homeScanOverlay"));
    QVERIFY(overlay->isVisible());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("homeScanText"))->text(), shown);
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("scanning"));

    // Searched between 800 and 1100 ms after the last key.
    clock.advance(1100ms - 100ms);
    QVERIFY(!home->scanText());
    QVERIFY(!overlay->isVisible());
    if (added) {
        QVERIFY(TestWait::waitUntil([&] { return waterQuantity() == 1; }, 5s));
        QVERIFY(TestWait::waitUntil([&] { return alertText(QStringLiteral("successAlert")) == alert; }, 5s));
        // The earlier of the two products with that code.
        QCOMPARE(operations.activeOrder()->items.size(), 1);
    } else {
        QVERIFY(TestWait::waitUntil([&] { return alertText(QStringLiteral("failAlert")) == alert; }, 5s));
        // Gives a late addition the chance to show up before the order is checked for being empty.
        TestWait::settle();
        QVERIFY(operations.activeOrder()->items.isEmpty());
    }
}

// Pins the limit from both sides. Keys fall at 0, 700 and 1400 ms, and silence is judged on ticks
// 300 ms apart, so 700 ms of it must keep the code open and 1000 ms must close it.
void HomePageTest::scanEndsOnlyAfterTheSilence()
{
    QVERIFY(m_screen->newTakeawayOrder());
    TestClock clock;
    HomeScreen *home = pushHome();
    // Keys 700 ms apart stay one code.
    typeKey(home, QStringLiteral("1"));
    clock.advance(700ms);
    typeKey(home, QStringLiteral("2"));
    clock.advance(700ms);
    typeKey(home, QStringLiteral("3"));
    QCOMPARE(home->scanText(), std::optional<QString>(QStringLiteral("123")));
    // The ticks fall at 1500 ms (100 ms of silence) and 1800 ms (400 ms).
    clock.advance(400ms);
    QCOMPARE(home->scanText(), std::optional<QString>(QStringLiteral("123")));
    // At 2100 ms 700 ms of silence; at 2400 ms, 1000 ms: searched.
    clock.advance(300ms);
    QVERIFY(home->scanText());
    clock.advance(300ms);
    QVERIFY(!home->scanText());
    QVERIFY(TestWait::waitUntil([&] { return waterQuantity() == 1; }, 5s));

    // The next key starts a new code.
    typeKey(home, QStringLiteral("4"));
    QCOMPARE(home->scanText(), std::optional<QString>(QStringLiteral("4")));
    clock.advance(1200ms);
    QVERIFY(!home->scanText());
    QVERIFY(TestWait::waitUntil(
        [&] { return alertText(QStringLiteral("failAlert")) == QStringLiteral("العنصر غير موجود"); }, 5s));
}

// Keys go to the top page, as real input would while a dialog is open. The home screen must
// neither show the overlay nor search later, so the order is checked again after more than a full
// silence.
void HomePageTest::nothingCollectedUnderADialog()
{
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(m_screen->newTakeawayOrder());
    TestClock clock;
    HomeScreen *home = pushHome();
    // Started detached so that the test can go on while the dialog is open.
    startDetached(pushPlainDialog(), QStringLiteral("a dialog"));
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("plainDialog"));
    for (const char *key : {"1", "2", "3"}) {
        typeKey(m_screen->topPage(), QString::fromLatin1(key));
        clock.advance(100ms);
    }
    QVERIFY(!home->scanText());
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("homeScanOverlay"))->isVisible());
    clock.advance(1200ms);
    ScreenFixture::settle();
    QVERIFY(operations.activeOrder()->items.isEmpty());
    AppNavigationHandler::popPage();
}

// Scans "999", the code init gave to product 14. The product is found, so the failure comes from
// adding it and not from the lookup, and the message differs from the one for an unknown code.
void HomePageTest::refusedScanShowsNoSuccess()
{
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(m_screen->newTakeawayOrder());
    TestClock clock;
    HomeScreen *home = pushHome();
    for (const char *key : {"9", "9", "9"}) {
        typeKey(home, QString::fromLatin1(key));
    }
    clock.advance(1200ms);
    // The sold-out product is refused by the order service: its own message,
    // no success.
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("Product quantity is not enough"));
    // A success alert could arrive after the failure, so pending work is finished before its
    // absence is checked.
    TestWait::settle();
    QVERIFY(alertText(QStringLiteral("successAlert")).isEmpty());
    QVERIFY(operations.activeOrder()->items.isEmpty());
}

// Shows that the period is 300 s and that opening the page does not upload by itself: nothing is
// sent at 299 s, and a request follows once one more second has passed.
void HomePageTest::firstUploadSweepAfterOnePeriod()
{
    // A confirmed order that never reached the server: the sweep uploads it.
    RestaurantOrder row;
    row.uuid = QStringLiteral("order-sweep-1");
    row.order_number = QStringLiteral("7");
    row.shiftId = 1;
    // Confirmed but not sent is the combination that marks the order as waiting for upload.
    row.is_confirmed = true;
    row.is_sent_to_server = false;
    row.is_take_out = true;
    row.create_at = QDateTime::currentDateTimeUtc();
    QVERIFY(TestWait::waitFor(row.save(), 10s));
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json({{"message", "ok"}}));
    auto uploads = [&] { return m_screen->backend().requests("POST", "/api/v1/sendOrderData").size(); };

    TestClock clock;
    pushHome();
    clock.advance(299s);
    TestWait::settle();
    QCOMPARE(uploads(), 0);
    clock.advance(1s);
    // The upload passes through asynchronous steps after the timer fires, so the clock moves on in
    // 100 ms steps until a request is recorded, and more than one is accepted.
    QVERIFY(clock.advanceUntil([&] { return uploads() >= 1; }, 100ms));
}

// Scripts successful replies for the requests a sync makes. A reply set later for the same path
// replaces the one given here, which is how tests add a failure or other settings; init's product
// list with bar codes is replaced too.
void HomePageTest::scriptCatalogueLoads()
{
    FakeBackend &backend = m_screen->backend();
    const Json empty = Json::array();
    for (const char *path :
        {"/api/v1/payments", "/api/v1/supplementary", "/api/v1/cashier/productSupplementaries"}) {
        backend.setReply("GET", path, FakeReply::json(empty).withDelay(10ms));
    }
    backend.setReply("GET", "/api/v1/generalSettings", FakeReply::json(settings()).withDelay(10ms));
    backend.setReply("GET", "/api/v1/categories", FakeReply::json(categories()).withDelay(10ms));
    backend.setReply("GET", "/api/v1/cashier/products", FakeReply::json(products(false)).withDelay(10ms));
    backend.setReply("GET", "/api/v1/checkServerConnection", FakeReply::json({{"message", "ok"}}));
    backend.setReply("GET", "/api/v1/getCashierReceivedOnlineOrders", FakeReply::json({{"data", empty}}));
}

// Checks the lower bound on the wait page: even with quick replies it stays for 1000 ms. At 999 ms
// the page is still on top, and 1 ms later the sync ends and the home screen is back.
void HomePageTest::syncDataWaitsAtLeastOneSecond()
{
    scriptCatalogueLoads();
    pushHome();
    // Forgets the requests made so far; otherwise init's product load would spoil the counts of
    // exactly one below.
    m_screen->backend().clear();
    TestClock clock;
    bool ended = false;
    // The flag is a parameter because a coroutine copies its parameters into its own frame, while
    // captures would stay in the lambda object.
    auto run = [](bool *flag) -> QCoro::Task<> {
        co_await syncData(false);
        *flag = true;
    };
    startDetached(run(&ended), QStringLiteral("sync"));
    // The clock stands still until both requests are seen, so what the advances measure is the
    // minimum wait and not the loading.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->backend().requests("GET", "/api/v1/cashier/products").size() == 1; }, 5s));
    QVERIFY(TestWait::waitUntil(
        [&] {
            return m_screen->backend().requests("GET", "/api/v1/cashier/productSupplementaries").size() == 1;
        },
        5s));
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("processAndWait"));
    clock.advance(999ms);
    ScreenFixture::settle();
    QVERIFY(!ended);
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("processAndWait"));
    clock.advance(1ms);
    QVERIFY(TestWait::waitUntil([&] { return ended; }, 5s));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

// Two loads fail with different messages, so the test can tell which one is reported: the wait
// page must show the payments error, and the sync must not have ended while it is shown.
void HomePageTest::syncDataShowsTheFirstError()
{
    scriptCatalogueLoads();
    m_screen->backend().setReply(
        "GET", "/api/v1/payments", FakeReply::json({{"message", "payments are down"}}, 500));
    m_screen->backend().setReply(
        "GET", "/api/v1/categories", FakeReply::json({{"message", "categories are down"}}, 500));
    // Shortens the minimum wait, which plays no part in this test.
    NamedPeriods::setOverride(QStringLiteral("syncData.minimumWait"), 1ms);
    pushHome();
    bool ended = false;
    auto run = [](bool *flag) -> QCoro::Task<> {
        co_await syncData(false);
        *flag = true;
    };
    startDetached(run(&ended), QStringLiteral("sync"));
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *field = m_screen->find<AppTextInputField>(QStringLiteral("waitErrorField"));
            return field && field->value().toString() == QStringLiteral("payments are down");
        },
        5s));
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("sync-error"));
    QVERIFY(!ended);
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 1ms);
}

// An empty status leaves the field unwritten, and that row still expects a fetch. In the last row
// the status is never served, because no settings are loaded, so "active" there has no effect.
void HomePageTest::onlineOrdersOnlyWhenActive_data()
{
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<bool>("settingsLoaded");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("active") << std::optional<QString>("active") << true << true;
    QTest::newRow("absent means active") << std::optional<QString>() << true << true;
    QTest::newRow("inactive") << std::optional<QString>("inactive") << true << false;
    QTest::newRow("settings never loaded") << std::optional<QString>("active") << false << false;
}

void HomePageTest::onlineOrdersOnlyWhenActive()
{
    QFETCH(std::optional<QString>, status);
    QFETCH(bool, settingsLoaded);
    QFETCH(bool, fetched);
    scriptCatalogueLoads();
    NamedPeriods::setOverride(QStringLiteral("syncData.minimumWait"), 1ms);
    Json value = settings();
    if (status) {
        value["online_order_status"] = status->toStdString();
    }
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    if (settingsLoaded) {
        m_screen->backend().setReply("GET", "/api/v1/generalSettings", FakeReply::json(value));
        QVERIFY(!TestWait::waitFor(restaurant.loadSettings(), 10s));
    } else {
        // Takes the settings away from the provider, which must count as not active and prevent
        // the fetch.
        restaurant.setRestaurantSettingsForTest(nullptr);
    }
    // Setup may have asked for the same paths, and the counts below must cover this one sync
    // alone.
    m_screen->backend().clear();
    TestWait::waitFor(syncData(false), 10s);
    TestWait::settle();
    const auto requests = m_screen->backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders");
    QCOMPARE(requests.size(), fetched ? 1 : 0);
    // The connection check is expected once in each row, whether or not the online orders are
    // fetched.
    QCOMPARE(m_screen->backend().requests("GET", "/api/v1/checkServerConnection").size(), 1);
}

// Columns hold the saved index, the style on display before the restore and the one after it. A
// saved 7 ends as 1, and with nothing saved the displayed style stays.
void HomePageTest::menuStyleRestored_data()
{
    QTest::addColumn<std::optional<int>>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("expected");
    QTest::newRow("1 over menu") << std::optional<int>(1) << 0 << 1;
    QTest::newRow("7 over menu") << std::optional<int>(7) << 0 << 1;
    QTest::newRow("0 over the list") << std::optional<int>(0) << 1 << 0;
    QTest::newRow("equal") << std::optional<int>(1) << 1 << 1;
    QTest::newRow("none stored") << std::optional<int>() << 0 << 0;
}

void HomePageTest::menuStyleRestored()
{
    QFETCH(std::optional<int>, stored);
    QFETCH(int, shown);
    QFETCH(int, expected);
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    if (stored) {
        TestWait::waitFor(restaurant.saveMenuMoodIndex(*stored), 5s);
    }
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyleNotifier::fromIndex(shown));
    int changes = 0;
    // Connected after the starting style is set, so that this first change is not counted.
    // Restoring 7 over 0 must then signal once, and restoring 1 over 1 not at all.
    connect(&homeMenuViewStyleNotifier(), &HomeMenuViewStyleNotifier::changed, this, [&] { ++changes; });
    TestWait::waitFor(setHomeMenuViewStyleFromMemory(), 5s);
    TestWait::settle();
    QCOMPARE(int(homeMenuViewStyleNotifier().value()), expected);
    QCOMPARE(changes, expected == shown ? 0 : 1);
    disconnect(&homeMenuViewStyleNotifier(), nullptr, this, nullptr);
}

// Pairs the cashier with a scripted display over real loopback connections, then tries the
// disconnect button twice: first turning the confirmation down, then accepting it.
void HomePageTest::connectedClientDialogDisconnects()
{
    // One hour keeps the periodic connection check out of the test; the scripted display has
    // handlers for just two routes.
    NamedPeriods::setOverride(QStringLiteral("stationLink.checkConnection.cashier"), 1h);
    // A scripted customer display on its own loopback address.
    const QString displayIp = QStringLiteral("127.0.0.2");
    const quint16 port
        = freeLoopbackPort({QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(displayIp)});
    StationServer display(displayIp, port);
    QStringList routes;
    for (const QString &path : {QStringLiteral("/cashier_connect_request_response"),
             QStringLiteral("/cashier_disconnect_request_to_client")}) {
        // Records each path that is called, so the test can prove later that the display was told
        // of the disconnect, and answers true so that the cashier sees agreement.
        display.registerPostHandler(path, [&routes, path](StationRequest) -> QCoro::Task<StationReply> {
            routes.append(path);
            co_return nlohmann::ordered_json(true);
        });
    }
    QVERIFY(display.init());
    auto environment = StationLinkEnvironment::empty();
    environment->port = port;
    environment->ownAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.1")); };
    auto link = std::make_shared<StationLink>(environment);
    auto &cashier = m_screen->context().read<CashierSideForClientScreenProvider>();
    cashier.setLink(link);
    const auto record = LinkedStation::fromJson(Json {{"ip", displayIp.toStdString()},
        {"appUniqueId", "display-77"}, {"isAndroidDevice", false}, {"isClientSide", true}});
    QVERIFY(record);
    DeviceConnectingTo request;
    request.timeout = QDateTime::currentDateTimeUtc().addSecs(60);
    request.confirmCode = 1234;
    // Pairing takes two steps: the request is first put before the cashier, then accepted. Its
    // time limit lies 60 seconds ahead, so it has not run out when the answer comes.
    cashier.acceptingClientConnectionRequest(*record, request);
    TestWait::waitFor(cashier.cashierAcceptOrRejectClientScreenRequest(true), 5s);
    QVERIFY(cashier.isPaired());

    pushHome();
    startDetached(pushConnectedClientDialog(), QStringLiteral("display dialog"));
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("connectedClientDialog"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("connectedClientDeviceId"))->text(),
        QStringLiteral("display-77"));
    m_screen->screenshotBothLanguages(QStringLiteral("connected-client"), QStringLiteral("paired"));

    // Refused: the pairing and the dialog stay.
    QTest::mouseClick(
        m_screen->find<QAbstractButton>(QStringLiteral("connectedClientDisconnect")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من رغبتك في فصل شاشة العميل؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(cashier.isPaired());
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("connectedClientDialog"));

    QTest::mouseClick(
        m_screen->find<QAbstractButton>(QStringLiteral("connectedClientDisconnect")), Qt::LeftButton);
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    // The device is dropped asynchronously, after the confirmation. Waiting for that first makes
    // the checks of the route and the pairing below meaningful.
    QVERIFY(TestWait::waitUntil([&] { return !cashier.tavrixDevice().has_value(); }, 5s));
    QVERIFY(routes.contains(QStringLiteral("/cashier_disconnect_request_to_client")));
    QVERIFY(!cashier.isPaired());
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
    cashier.setLink(nullptr);
}

// Ties the streams to the page's life: closed before it opens, open while it exists, closed again
// once it is destroyed.
void HomePageTest::pageLifetimeHoldsTheAlertStreams()
{
    auto &alerts = m_screen->context().read<OnlineOrdersAlertProvider>();
    QVERIFY(!alerts.streamsAreOpen());
    // A QPointer turns null when its object is deleted, so the check further down proves that the
    // page is really gone and not just hidden.
    QPointer<HomeScreen> home = pushHome();
    QVERIFY(alerts.streamsAreOpen());
    // The shell replaces the page (a logout): the streams close with it.
    AppNavigationHandler::pushPage(new QWidget, true);
    ScreenFixture::settle();
    QVERIFY(!home);
    QVERIFY(!alerts.streamsAreOpen());
}

// Supplies main with an application object and runs the class. The moc include has to follow
// because a Q_OBJECT class declared in a source file needs its generated code compiled into the
// same file.
QTEST_MAIN(HomePageTest)
#include "tst_home_page.moc"
