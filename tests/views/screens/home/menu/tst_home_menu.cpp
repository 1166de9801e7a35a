/*
 * Drives the home menu page inside a full screen fixture with a fake backend, and checks what is
 * shown, stored and emitted after clicks, key presses, provider changes and catalogue reloads. A
 * typical test loads a catalogue, pushes the menu, acts on it by mouse or through a provider,
 * settles the event loop and then compares widgets, model rows or signal spies. The chosen layout,
 * the chosen category, the return mode and the named periods live outside the fixture and are
 * shared between tests, so init() and cleanup() put them back around every run. Data must be
 * loaded before a test clicks rows, because tiles are addressed by position.
 */
#include "menu_test_catalogue.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/online_order.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "support/test_clock.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/expired_shift_dialog.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/home_menu_toggle.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/menu_item_delegate.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/menu_items_model.h"
#include "views/screens/home/menu/menu_product_item.h"
#include "views/screens/home/menu/menu_user_header.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/menu/status_circle.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

// Qt Test calls the private slots in the order declared. initTestCase() runs once, while init()
// and cleanup() wrap each test function and, for a data-driven test, each data row, so no row sees
// the screen of the row before it.
class HomeMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The _data suffix ties this slot to the test of the same name: Qt Test calls it first to fill
    // the table, then runs the test once per row.
    void actionRowFollowsTheOrderAndSettings_data();
    void actionRowFollowsTheOrderAndSettings();
    void pusherLineShowsTheStateOnlyWhileEnabled();
    void invalidLocalTimeLine();
    void customerDisplayLineOpensItsDialog();
    void toggleStoresTheLayoutIndex();
    void backRequestClearsTheCategory();
    void storedLayoutIsRestored();

    void gridColumnsAndRowHeights();
    void comboCategoryOnlyWhenUsed();
    void salesChannelDecidesVisibleProducts();
    void tilePricesStockAndVeil();
    void tapOnProducts();
    void longPressNeedsThePermission();
    void catalogueReloadKeepsTheTilesModelOnly();
    void dragScrollsTheGridWithoutATap();

    void userHeaderLines();
    void expiredShiftDialog();
    void screenshots();

private:
    HomeMenu *pushMenu();
    QStringList visibleActions() const;
    QString failAlertText() const;
    void clickTile(HomeMenu *menu, int row);

    // Lets a test set the pairing state directly. Writing the field tells nobody, so
    // notifyListeners() has to follow before the menu can react.
    struct PairedDisplay : CashierSideForClientScreenProvider
    {
        bool paired = false;
        bool isClientScreenPaired() const override { return paired; }
    };

    std::unique_ptr<ScreenFixture> m_screen;
    // Outlives the fixture's registry.
    std::unique_ptr<PairedDisplay> m_display;
};

void HomeMenuTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void HomeMenuTest::init()
{
    // A new screen for each run, so providers, pages and backend replies set by one test are gone
    // in the next.
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Alerts stay up for ten minutes, far longer than a test, so failAlertText() can still read
    // one after the event loop has settled.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    // A short press time lets the long press test see its reaction soon after the button goes
    // down.
    NamedPeriods::setOverride(QStringLiteral("menuItemLongPress"), 20ms);
    // The tests rely on this start value: those that want the tiles of categories switch to the
    // menu style themselves, and the others click a categoryRow_ button straight away.
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    returnItemsActivated().clear();
}

void HomeMenuTest::cleanup()
{
    // Closing the window resolves the dialogs still shown.
    m_screen.reset();
    // Tasks waiting for a dialog can finish only once that dialog is resolved, so this wait comes
    // after the window is closed. It also keeps a late task from running into the next test.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    // Released after the screen on purpose: the registry was given a reference to this object.
    // Left to the destructor, the members would go in reverse order of declaration and the display
    // would be destroyed first.
    m_display.reset();
    NamedPeriods::reset();
    // The selection is shared by all tests. Left in place, the next menu would open with a
    // category already chosen, and a click on that category's row would clear it instead of
    // choosing it.
    selectedCategoryInMenu().setValue(std::nullopt);
}

// Settles before returning, so callers can read tile geometry and visibility at once. The tests
// never delete the returned page.
HomeMenu *HomeMenuTest::pushMenu()
{
    auto *menu = new HomeMenu;
    AppNavigationHandler::pushPage(menu);
    ScreenFixture::settle();
    return menu;
}

// Lists the shown actions in the order of the names below, not in their order on screen, so a
// comparison checks which buttons are visible but not where they stand. A missing button and a
// hidden one count the same.
QStringList HomeMenuTest::visibleActions() const
{
    QStringList names;
    for (const char *name :
        {"menuActionNew", "menuActionTables", "menuActionDiscount", "menuActionSendToKitchen",
            "menuActionExchange", "menuActionReturnBill", "menuActionExpenditures"}) {
        auto *button = m_screen->find<QAbstractButton>(QString::fromLatin1(name));
        if (button && button->isVisible()) {
            // Drops the ten characters of "menuAction", so "menuActionReturnBill" becomes
            // "ReturnBill".
            names << QString::fromLatin1(name).mid(10);
        }
    }
    return names;
}

// Gives an empty string when no alert is shown, which lets tests use it both to wait for an alert
// and to check that there is none.
QString HomeMenuTest::failAlertText() const
{
    auto *alert = m_screen->find<AlertBox>(QStringLiteral("failAlert"));
    return alert ? alert->text() : QString();
}

// Clicks the viewport, because an item view receives its mouse events there and the tiles are not
// widgets of their own. The row means a category or a product depending on what the model holds at
// that moment.
void HomeMenuTest::clickTile(HomeMenu *menu, int row)
{
    QListView *view = menu->menuItems()->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, menu->menuItems()->tileRect(row).center());
    ScreenFixture::settle();
}

void HomeMenuTest::actionRowFollowsTheOrderAndSettings_data()
{
    // QFETCH looks the columns up by name and type, so a renamed or retyped column has to change
    // in the test as well.
    QTest::addColumn<QString>("settingsJson");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("onlineShown");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QStringList>("shown");

    // The settings shared by most rows. An empty string in this column stands for settings that
    // were never loaded, which is a different case from settings with few keys.
    const QString food = QStringLiteral(R"({"loyalty_status": "active"})");
    QTest::newRow("no settings") << QString() << "none" << false << false
                                 << QStringList {"New", "Tables", "Exchange", "Expenditures"};
    // Compared with the row before, an unpaid order adds Discount and SendToKitchen and removes
    // nothing.
    QTest::newRow("no settings, unpaid order")
        << QString() << "unpaid" << false << false
        << QStringList {"New", "Tables", "Discount", "SendToKitchen", "Exchange", "Expenditures"};
    // Against the first row, these three flags together take away Tables, Exchange and
    // Expenditures, which leaves New alone.
    QTest::newRow("no active order") << QStringLiteral(
        R"({"loyalty_status": "inactive", "can_cashier_withdraw": false, "activate_dinein": false})")
                                     << "none" << false << false << QStringList {"New"};
    // This row, the next and the one after use the same paid order. ReturnBill appears only in the
    // middle one: showing an online order hides it, and so does return mode.
    QTest::newRow("online order shown before acceptance")
        << food << "paidSent" << true << false << QStringList {"New", "Tables", "Expenditures"};
    QTest::newRow("paid") << food << "paidSent" << false << false
                          << QStringList {"New", "Tables", "ReturnBill", "Expenditures"};
    QTest::newRow("paid in return mode")
        << food << "paidSent" << false << true << QStringList {"New", "Tables", "Expenditures"};
    QTest::newRow("unpaid with nothing sent")
        << food << "unpaid" << false << false
        << QStringList {"New", "Tables", "Discount", "SendToKitchen", "Exchange", "Expenditures"};
    // A cancelled order keeps Discount and Exchange but loses SendToKitchen, unlike the unpaid row
    // above.
    QTest::newRow("cancelled") << food << "cancelled" << false << false
                               << QStringList {"New", "Tables", "Discount", "Exchange", "Expenditures"};
    // The order is unpaid as in the earlier row, yet Tables and SendToKitchen are gone, so the
    // business type alone makes the difference.
    QTest::newRow("retail") << QStringLiteral(R"({"business_type": "retail", "loyalty_status": "active"})")
                            << "unpaid" << false << false
                            << QStringList {"New", "Discount", "Exchange", "Expenditures"};
}

void HomeMenuTest::actionRowFollowsTheOrderAndSettings()
{
    QFETCH(QString, settingsJson);
    QFETCH(QString, order);
    QFETCH(bool, onlineShown);
    QFETCH(bool, returnMode);
    QFETCH(QStringList, shown);

    // An empty string is not valid JSON and must not reach the parser, so it becomes nullopt. The
    // other branch names the optional type because the two branches need a common type.
    load(*m_screen, false,
        settingsJson.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(settingsJson.toStdString())));
    // Confirms the precondition of these rows: without it, settings left by the loading step could
    // make the expected buttons appear for the wrong reason.
    if (settingsJson.isEmpty()) {
        QVERIFY(!m_screen->context().read<RestaurantProvider>().restaurantSettings());
    }
    // The menu is pushed before the order exists, so the row of buttons has to follow the change
    // and not just start out right.
    HomeMenu *menu = pushMenu();
    if (order != QLatin1String("none")) {
        // "unpaid" matches neither comparison below and so leaves both flags false; "paidSent"
        // sets is_paid and "cancelled" sets is_canceled.
        RestaurantOrder row;
        row.is_paid = order == QLatin1String("paidSent");
        row.is_canceled = order == QLatin1String("cancelled");
        auto active = activate(*m_screen, row);
        if (returnMode) {
            activateReturnItemsOnOrder(active);
        }
    }
    if (onlineShown) {
        auto &operations = m_screen->context().read<RestaurantOperationProvider>();
        operations.setActiveOnlineOrder(OnlineOrder {});
        // The test raises the notification itself after setting the online order, so that
        // listeners look at the new state.
        operations.notifyListeners();
    }
    ScreenFixture::settle();
    QCOMPARE(visibleActions(), shown);
    QVERIFY(menu->isVisible());
}

void HomeMenuTest::pusherLineShowsTheStateOnlyWhileEnabled()
{
    pushMenu();
    auto &pusher = m_screen->context().read<PusherProvider>();
    auto *line = m_screen->find(QStringLiteral("pusherStatusLine"));
    auto *text = m_screen->find<QLabel>(QStringLiteral("pusherStatusText"));
    QVERIFY(!line->isVisible());
    pusher.setEnablePusher(true);
    // Enabling may start background work. Waiting for it first keeps a late state change from
    // overwriting the states the test sets further down.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    ScreenFixture::settle();
    QVERIFY(line->isVisible());
    // Only the prefix is checked, since no particular connection state has been set yet.
    QVERIFY(text->text().startsWith(QStringLiteral("Pusher: ")));
    // The state is handed straight to the handler, so the expected text does not depend on how the
    // real connection behaves.
    pusher.onConnectionStateChange(PusherConnectionState::CONNECTED);
    ScreenFixture::settle();
    QCOMPARE(text->text(), QStringLiteral("Pusher: CONNECTED"));
    QVERIFY(line->findChild<StatusCircle *>()->isVisible());
    QVERIFY(!m_screen->find(QStringLiteral("pusherAlertIcon"))->isVisible());
    pusher.onConnectionStateChange(PusherConnectionState::RECONNECTING);
    ScreenFixture::settle();
    QCOMPARE(text->text(), QStringLiteral("Pusher: RECONNECTING"));
    // The circle and the alert icon take turns: CONNECTED shows the circle alone, RECONNECTING the
    // icon alone. Both are checked in both states, so showing the two together would fail.
    QVERIFY(m_screen->find(QStringLiteral("pusherAlertIcon"))->isVisible());
    QVERIFY(!line->findChild<StatusCircle *>()->isVisible());
    pusher.setEnablePusher(false);
    ScreenFixture::settle();
    QVERIFY(!line->isVisible());
}

void HomeMenuTest::invalidLocalTimeLine()
{
    pushMenu();
    auto &time = m_screen->context().read<TimeProvider>();
    auto *line = m_screen->find(QStringLiteral("localTimeInvalidLine"));
    QVERIFY(!line->isVisible());
    // Two moments 600 seconds apart, ten minutes, are enough for the local time to count as
    // invalid.
    time.checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    time.notifyListeners();
    ScreenFixture::settle();
    QVERIFY(line->isVisible());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("localTimeInvalidText"))->text(),
        QStringLiteral("الوقت المحلي غير مضبوط"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("localTimeInvalidText"))->text(),
        QStringLiteral("Local time not set"));
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("time-not-set"));
}

void HomeMenuTest::customerDisplayLineOpensItsDialog()
{
    // The pairing itself is the station link's business; here a display is
    // held and paired or not.
    m_display = std::make_unique<PairedDisplay>();
    // Registered before the menu is pushed, so the menu is built against this display. The
    // registry gets a reference, and m_display keeps the ownership.
    m_screen->registry().use<CashierSideForClientScreenProvider>(*m_display);
    pushMenu();
    auto *line = m_screen->find<QAbstractButton>(QStringLiteral("connectedClientScreenLine"));
    QVERIFY(!line->isVisible());
    m_display->paired = true;
    m_display->notifyListeners();
    ScreenFixture::settle();
    QVERIFY(line->isVisible());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("connectedClientScreenText"))->text(),
        QStringLiteral("متصل بشاشة العميل"));
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("display-connected"));
    QTest::mouseClick(line, Qt::LeftButton);
    // Polled instead of checked once, because the dialog may open later than the click returns.
    // The null check comes first since there may be no top page while pages change.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == "connectedClientDialog"; },
        5s));
    // The dialog is still open here. A widget covered by another still counts as visible in Qt, so
    // the check below shows that the line itself was hidden.
    m_display->paired = false;
    m_display->notifyListeners();
    ScreenFixture::settle();
    QVERIFY(!line->isVisible());
}

void HomeMenuTest::toggleStoresTheLayoutIndex()
{
    logIn(*m_screen);
    pushMenu();
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // Waits for running tasks before reading, so a write started by a click has finished. nullopt
    // means that the key is absent, which is not the same as a stored "0".
    auto stored = [&]() -> std::optional<QString> {
        TestWait::waitFor(TaskScope::joinAll(), 10s);
        return TestWait::waitFor(
            SharedPreferencesController::getDataItem(QStringLiteral("M100:menuMoodIndex"), &restaurant), 10s);
    };
    QCOMPARE(stored(), std::nullopt);
    auto *toggle = m_screen->find<HomeMenuToggle>(QStringLiteral("homeMenuToggle"));
    QTest::mouseClick(toggle->segment(0), Qt::LeftButton);
    QCOMPARE(homeMenuViewStyleNotifier().value(), HomeMenuViewStyle::menu);
    QCOMPARE(stored(), QStringLiteral("0"));
    QTest::mouseClick(toggle->segment(1), Qt::LeftButton);
    QCOMPARE(homeMenuViewStyleNotifier().value(), HomeMenuViewStyle::categoryList);
    QCOMPARE(stored(), QStringLiteral("1"));
    // Reads the value back through the provider: the stored text "1" comes out as the number 1.
    QCOMPARE(TestWait::waitFor(restaurant.loadMenuMoodIndex(), 10s), 1);
    // The same segment again stores it again.
    TestWait::waitFor(
        SharedPreferencesController::deleteItem(QStringLiteral("M100:menuMoodIndex"), &restaurant), 10s);
    // With the key deleted, a second write can be told apart from the first; otherwise "1" would
    // be found whether or not the click stored anything.
    QCOMPARE(stored(), std::nullopt);
    QTest::mouseClick(toggle->segment(1), Qt::LeftButton);
    QCOMPARE(stored(), QStringLiteral("1"));
}

void HomeMenuTest::backRequestClearsTheCategory()
{
    load(*m_screen);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::menu);
    HomeMenu *menu = pushMenu();
    auto *back = m_screen->find<QAbstractButton>(QStringLiteral("menuBackButton"));
    QVERIFY(!back->isVisible());
    clickTile(menu, 0);
    QCOMPARE(selectedCategoryInMenu().value()->id, 3);
    QVERIFY(back->isVisible());
    // Sent to the native window, so the key takes the route of a real key press instead of going
    // to one chosen widget.
    QTest::keyClick(m_screen->window().windowHandle(), Qt::Key_Escape);
    ScreenFixture::settle();
    QVERIFY(!selectedCategoryInMenu().value());
    // The request is used up by clearing the category: the menu itself must not be popped from the
    // stack.
    QCOMPARE(m_screen->topPage(), menu);
    QVERIFY(!back->isVisible());

    // Row 1 is a category again only because the selection was cleared; with category 3 still open
    // it would be that category's second product.
    clickTile(menu, 1);
    QCOMPARE(selectedCategoryInMenu().value()->id, 4);
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(!selectedCategoryInMenu().value());

    // The category list layout never shows the back button.
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(selectedCategoryInMenu().value()->id, 3);
    QVERIFY(!back->isVisible());
}

void HomeMenuTest::storedLayoutIsRestored()
{
    logIn(*m_screen);
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // Index 0 is the menu style, the opposite of what init() sets, so restoring it causes a
    // visible change.
    TestWait::waitFor(restaurant.saveMenuMoodIndex(0), 10s);
    TestWait::waitFor(setHomeMenuViewStyleFromMemory(), 10s);
    // Set once the current event is handled.
    QCOMPARE(homeMenuViewStyleNotifier().value(), HomeMenuViewStyle::categoryList);
    QVERIFY(TestWait::waitUntil(
        [] { return homeMenuViewStyleNotifier().value() == HomeMenuViewStyle::menu; }, 5s));
    // Any other index is the category list.
    TestWait::waitFor(restaurant.saveMenuMoodIndex(7), 10s);
    // The menu style is showing at this point, so index 7 has to switch the layout back and cannot
    // pass by leaving it alone.
    TestWait::waitFor(setHomeMenuViewStyleFromMemory(), 10s);
    QVERIFY(TestWait::waitUntil(
        [] { return homeMenuViewStyleNotifier().value() == HomeMenuViewStyle::categoryList; }, 5s));
    // The same index as shown changes nothing.
    QSignalSpy changes(&homeMenuViewStyleNotifier(), &HomeMenuViewStyleNotifier::changed);
    // Index 1 is the category list, which is already shown. The spy was created after the earlier
    // switches and counts from zero.
    TestWait::waitFor(restaurant.saveMenuMoodIndex(1), 10s);
    TestWait::waitFor(setHomeMenuViewStyleFromMemory(), 10s);
    ScreenFixture::settle();
    QCOMPARE(changes.count(), 0);
}

void HomeMenuTest::gridColumnsAndRowHeights()
{
    load(*m_screen);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::menu);
    HomeMenu *menu = pushMenu();
    MenuItems *items = menu->menuItems();
    QListView *view = items->view();
    // Counts the distinct left edges among tiles level with tile 0. That gives the columns in use,
    // not the columns available: three categories in a grid of five give 3.
    auto columnsOfFirstRow = [&] {
        QSet<int> lefts;
        const int top = items->tileRect(0).top();
        for (int row = 0; row < items->model()->rowCount(); ++row) {
            if (items->tileRect(row).top() == top) {
                lefts.insert(items->tileRect(row).left());
            }
        }
        return lefts.size();
    };
    // Menu style, categories: five across, rows of 260 and a gap of 12.
    QCOMPARE(items->model()->rowCount(), 3);
    QCOMPARE(items->columnCount(), 5);
    QCOMPARE(view->gridSize().height(), DesignUnits::hi(260 + 12));
    // With one pixel taken off and the division rounding down, five cells stay narrower than the
    // viewport. A width of 1000 gives 999 / 5 = 199, and five cells take 995.
    QCOMPARE(view->gridSize().width(), (view->viewport()->width() - 1) / 5);
    QCOMPARE(columnsOfFirstRow(), 3);

    // Opens category 3, whose five products exactly fill one row of five. Product rows are 330
    // high instead of 260, so the grid size must change along with the content.
    clickTile(menu, 0);
    QCOMPARE(view->gridSize().height(), DesignUnits::hi(330 + 12));
    QCOMPARE(items->model()->rowCount(), 5);
    QCOMPARE(columnsOfFirstRow(), 5);
    QVERIFY(items->tileRect(5 - 1).top() == items->tileRect(0).top());

    // Tapping the chosen category again: back to the tiles.
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    ScreenFixture::settle();
    // The category stays chosen across the layout switch. With four columns the same five products
    // wrap, and the tile at index 4 starts a second row.
    QCOMPARE(items->columnCount(), 4);
    QCOMPARE(view->gridSize().width(), (view->viewport()->width() - 1) / 4);
    QCOMPARE(columnsOfFirstRow(), 4);
    QVERIFY(items->tileRect(4).top() > items->tileRect(0).top());
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(!selectedCategoryInMenu().value());
    // Nothing chosen in the list layout: the grid is empty.
    QCOMPARE(items->model()->rowCount(), 0);
}

void HomeMenuTest::comboCategoryOnlyWhenUsed()
{
    load(*m_screen);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::menu);
    HomeMenu *menu = pushMenu();
    MenuItemsModel *model = menu->menuItems()->model();
    QCOMPARE(model->rowCount(), 3);
    // The category must be missing from the list of rows as well as from the tiles; both are
    // checked again after the reload.
    QVERIFY(!m_screen->find(QStringLiteral("categoryRow_1")));

    // A product of the combo category appears with the next products load.
    m_screen->backend().setReply("GET", "/api/v1/cashier/products", FakeReply::json(products(true)));
    // A successful load gives a result that tests as false, hence the negation here and in the
    // other load checks.
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadProducts(), 10s));
    ScreenFixture::settle();
    QCOMPARE(model->rowCount(), 4);
    // The new category goes to the end, at index 3, so the rows of the first three do not move.
    QCOMPARE(model->categoryAt(3)->id, 1);
    QVERIFY(m_screen->find(QStringLiteral("categoryRow_1")));
    clickTile(menu, 3);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->productAt(0)->id, 30);
}

void HomeMenuTest::salesChannelDecidesVisibleProducts()
{
    load(*m_screen);
    HomeMenu *menu = pushMenu();
    MenuItemsModel *model = menu->menuItems()->model();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    // Collects the ids in row order, so the comparisons cover sorting as well as filtering. It
    // expects products in the model, since each pointer and id is read without a check.
    auto ids = [&] {
        QList<qint64> out;
        for (int row = 0; row < model->rowCount(); ++row) {
            out << *model->productAt(row)->id;
        }
        return out;
    };
    QCOMPARE(ids(), (QList<qint64> {10, 11, 12, 13, 14}));
    RestaurantOrder row;
    row.sales_channel_id = 7;
    // Activating the order is enough to filter the open category again: no reload and no new click
    // follow. Products 12 and 13 drop out for channel 7.
    activate(*m_screen, row);
    ScreenFixture::settle();
    // Juice's only size is sold on another channel; water lists no channels.
    QCOMPARE(ids(), (QList<qint64> {10, 11, 14}));
    // An order without a channel hides nothing, just like having no order, so all five products
    // return.
    activate(*m_screen, RestaurantOrder {});
    ScreenFixture::settle();
    QCOMPARE(ids(), (QList<qint64> {10, 11, 12, 13, 14}));
}

void HomeMenuTest::tilePricesStockAndVeil()
{
    load(*m_screen);
    m_screen->setLanguage(ScreenFixture::Language::english);
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // Builds the look anew on each call, so it follows the current language. The id has to exist
    // in the catalogue, because the product is dereferenced directly.
    auto look = [&](qint64 id, std::optional<qint64> channel = std::nullopt) {
        return MenuProductItem::lookOf(*restaurant.productById(id), channel);
    };
    // Price with tax; the list price struck through without a channel only.
    QCOMPARE(look(10).priceText, QStringLiteral("11.5"));
    // The prices fit a tax factor of 1.15, the same as in the tobacco case below: 10 gives 11.5,
    // the list price 12 gives 13.8, and 9 on channel 7 gives 10.35.
    QCOMPARE(look(10).originalPriceText, QStringLiteral("13.8"));
    QCOMPARE(look(10, 7).priceText, QStringLiteral("10.35"));
    QVERIFY(!look(10, 7).originalPrice);
    QCOMPARE(look(10).stock, 5);
    // Per gram in the catalogue, per kilogram on the tile.
    QCOMPARE(look(20).priceText, QStringLiteral("57.5"));
    // The tile price of 57.5 per kilogram equals 0.0575 per gram with tax. The doubled backslash
    // in the source is a single character in the text.
    QCOMPARE(look(20).unitText, QStringLiteral(" \\ Kilogram"));
    QCOMPARE(look(20).originalPriceText, QStringLiteral("69"));
    QVERIFY(look(20).weightTab);
    // Stock is optional: empty means that no figure is shown, while the sold out product below has
    // a stock of 0.
    QVERIFY(!look(20).stock);
    // Sizes: no price, no stock, never veiled.
    QVERIFY(!look(11).showsPrice);
    QVERIFY(!look(11).stock);
    QVERIFY(!look(11).unavailable);
    // Sold out.
    QVERIFY(look(14).unavailable);
    QCOMPARE(look(14).unavailableText, QStringLiteral("Unavailable"));
    QCOMPARE(look(14).stock, 0);
    // Tobacco: 30 + 25 fixed, with VAT.
    QCOMPARE(look(21).priceText, QStringLiteral("63.25"));
    // (30 + 25) * 1.15 made the 63.25 above. Only the language changes from here, and the unit
    // text must follow it.
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QCOMPARE(look(20).unitText, QStringLiteral(" / ك جرام"));
}

void HomeMenuTest::tapOnProducts()
{
    load(*m_screen);
    HomeMenu *menu = pushMenu();
    // Connected before the category is chosen, so the zero count below also shows that choosing a
    // category emits no product tap.
    QSignalSpy tapped(menu->menuItems(), &MenuItems::productTapped);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    // Row 4 is product 14, the sold out one: the tap ends in an alert and the signal is held back.
    clickTile(menu, 4);
    QCOMPARE(failAlertText(), QStringLiteral("المنتج غير متوفر"));
    QCOMPARE(tapped.count(), 0);
    clickTile(menu, 0);
    QCOMPARE(tapped.count(), 1);
    // The spy stores its arguments as variants, so the shared pointer is taken out by its exact
    // type.
    QCOMPARE(tapped.first().first().value<std::shared_ptr<Product>>()->id, 10);
    // A product with sizes and stock is never unavailable.
    clickTile(menu, 1);
    QCOMPARE(tapped.count(), 2);
}

void HomeMenuTest::longPressNeedsThePermission()
{
    // Loads the catalogue without settings, so the permission is unknown at first.
    load(*m_screen, false, std::nullopt);
    HomeMenu *menu = pushMenu();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    QListView *view = menu->menuItems()->view();
    // Holds the button until the reaction shows instead of sleeping for a fixed time. The release
    // is sent even after a timeout, so the button is never left down for the next press.
    auto longPress = [&](int row, std::function<bool()> reaction) {
        const QPoint at = menu->menuItems()->tileRect(row).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        const bool reacted = TestWait::waitUntil(reaction, 5s);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        ScreenFixture::settle();
        return reacted;
    };
    QSignalSpy tapped(menu->menuItems(), &MenuItems::productTapped);
    // Settings not loaded: refused.
    QVERIFY(longPress(0, [&] { return !failAlertText().isEmpty(); }));
    QCOMPARE(failAlertText(), QStringLiteral("ليس لديك صلاحية تعديل المنتجات"));
    QCOMPARE(m_screen->topPage(), menu);
    // The release after a long press must not count as a tap as well.
    QCOMPARE(tapped.count(), 0);

    // Replaces the reply first, then loads: the permission arrives while the menu is open, and the
    // next press must already respect it.
    m_screen->backend().setReply("GET", "/api/v1/generalSettings",
        FakeReply::json(settings(Json {{"change_product_price_by_cashier", true}})));
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadSettings(), 10s));
    // Also on an unavailable product.
    QVERIFY(longPress(4, [&] { return m_screen->topPage()->objectName() == "updateProductDialog"; }));
    QCOMPARE(tapped.count(), 0);
}

void HomeMenuTest::catalogueReloadKeepsTheTilesModelOnly()
{
    load(*m_screen);
    HomeMenu *menu = pushMenu();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    // Counted with the category open and the tiles drawn, so the figure can be compared with the
    // one after the reload.
    const int widgets = menu->findChildren<QWidget *>().size();
    QSignalSpy resets(menu->menuItems()->model(), &QAbstractItemModel::modelReset);
    // The backend reply is unchanged, so the reload brings the same products. A model reset here
    // would mean that the view is rebuilt for nothing.
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadProducts(), 10s));
    ScreenFixture::settle();
    // The same tiles: redrawn, not rebuilt, and no widget per tile.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(menu->findChildren<QWidget *>().size(), widgets);
}

void HomeMenuTest::dragScrollsTheGridWithoutATap()
{
    load(*m_screen);
    HomeMenu *menu = pushMenu();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_3")), Qt::LeftButton);
    ScreenFixture::settle();
    QListView *view = menu->menuItems()->view();
    QSignalSpy tapped(menu->menuItems(), &MenuItems::productTapped);
    // The grid needs at least 60 pixels of scroll range, or the final position would be cut short
    // and the exact comparison below would fail.
    QVERIFY(view->verticalScrollBar()->maximum() >= 60);
    // The drag starts on the sold out product. A press wrongly taken as a tap would raise the
    // alert and not the signal, which is why both are checked at the end.
    const QPoint start = menu->menuItems()->tileRect(4).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    // Two moves of 30 pixels upwards add up to 60, and the scroll bar must end at exactly 60: the
    // content follows the pointer one to one, with no distance lost at the start.
    QTest::mouseMove(view->viewport(), start - QPoint(0, 30));
    QTest::mouseMove(view->viewport(), start - QPoint(0, 60));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start - QPoint(0, 60));
    ScreenFixture::settle();
    QCOMPARE(view->verticalScrollBar()->value(), 60);
    QCOMPARE(tapped.count(), 0);
    QCOMPARE(failAlertText(), QString());
}

void HomeMenuTest::userHeaderLines()
{
    // The null last name tests the joining of names: the full header keeps the separating space
    // and gives "Sara ", while the short one shows the first name alone.
    logIn(*m_screen, Json {{"last_name", nullptr}});
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("headerPage"));
    auto *shortHeader = new MenuUserHeader(false, page);
    auto *fullHeader = new MenuUserHeader(true, page);
    // Moved down so that the two headers do not lie on top of each other.
    fullHeader->move(0, 60);
    AppNavigationHandler::pushPage(page);
    ScreenFixture::settle();
    QCOMPARE(shortHeader->nameText(), QStringLiteral("Sara"));
    QCOMPARE(fullHeader->nameText(), QStringLiteral("Sara "));
    QCOMPARE(shortHeader->branchText(), QStringLiteral("فرع العليا"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(shortHeader->branchText(), QStringLiteral("Olaya branch"));
    auto &authorization = m_screen->context().read<AuthorizationProvider>();
    // Without authorization, both lines must become empty instead of keeping the last user. The
    // listeners are notified by hand after the change.
    authorization.setAuthForTest(std::nullopt);
    authorization.notifyListeners();
    QCOMPARE(shortHeader->nameText(), QString());
    QCOMPARE(shortHeader->branchText(), QString());
}

void HomeMenuTest::expiredShiftDialog()
{
    pushMenu();
    // pushDialog() is awaited until the dialog closes, so waiting for it here would block the
    // test. The lambda captures nothing, which matters: it is a temporary, and a coroutine that
    // used captures after its first suspension would read a destroyed object.
    startDetached(
        []() -> QCoro::Task<void> { co_await AppNavigationHandler::pushDialog(new ExpiredShiftDialog); }(),
        QStringLiteral("test"));
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "expiredShiftDialog"; }, 5s));
    auto *dialog = m_screen->find<ExpiredShiftDialog>(QStringLiteral("expiredShiftDialog"));
    QCOMPARE(
        dialog->text(), QStringLiteral("تجاوزت الوردية الوقت المسموح! يجب فتح وردية جديدة لمواصلة العمل"));
    m_screen->screenshotBothLanguages(QStringLiteral("expired-shift"), QStringLiteral("shown"));
    // A tap outside closes it.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    // The menu being the top page again shows that the dialog was closed and that the click went
    // no further than that.
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "homeMenu"; }, 5s));
}

// Captures the menu in both languages in four states. The connection state and an active order are
// set up before the menu is pushed, so the status line and the order actions appear in the
// pictures.
void HomeMenuTest::screenshots()
{
    logIn(*m_screen);
    load(*m_screen, true);
    auto &pusher = m_screen->context().read<PusherProvider>();
    pusher.setEnablePusher(true);
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    pusher.onConnectionStateChange(PusherConnectionState::CONNECTED);
    RestaurantOrder row;
    activate(*m_screen, row);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::menu);
    HomeMenu *menu = pushMenu();
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("menu-categories"));
    clickTile(menu, 0);
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("menu-products"));
    // The category chosen by the tile click survives the switch, so this picture shows the same
    // products in the list layout.
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    ScreenFixture::settle();
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("list-products"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("categoryRow_4")), Qt::LeftButton);
    ScreenFixture::settle();
    m_screen->screenshotBothLanguages(QStringLiteral("home-menu"), QStringLiteral("list-weight-tobacco"));
    // Category 4 holds two products. This check confirms that the last click really changed the
    // category before its picture was taken.
    QCOMPARE(menu->menuItems()->model()->rowCount(), 2);
}

// Generates main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(HomeMenuTest)
#include "tst_home_menu.moc"
