/*
 * Drives the New button and the product tiles of the home menu against a fake backend and checks
 * which orders and order lines are stored. A test calls prepare first, which logs in, loads
 * settings and sets up a shift, then pushes the menu and clicks through the dialogs. Outcomes are
 * read from the operation provider, which holds the active order in memory, and from the database
 * rows. Orders are created by coroutines that may still run after a click, so the tests poll or
 * join the task scopes before they compare. Tables on the map are not clicked; the dialog's
 * callbacks are called directly.
 */
#include "menu_test_catalogue.h"

#include "data/models/product.h"
#include "data/models/restaurant_order_filter_builder.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/models/sales_channel.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/screens/home/menu/dining_type_dialog.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/invalid_local_time_dialog.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/pick_sales_channel_dialog.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

Q_DECLARE_METATYPE(Json)

class NewOrderTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs private slots as tests, except for a few reserved names: initTestCase runs once,
    // init and cleanup run around each test function and each data row, and a slot ending in _data
    // fills the table for the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void newOrderCases_data();
    void newOrderCases();
    void tableWithOrders_data();
    void tableWithOrders();
    void tapWithoutOrderCreatesOne_data();
    void tapWithoutOrderCreatesOne();
    void refusedLineShowsTheServiceText();
    void retestClosesAndSyncs();
    void shiftOfExactly24HoursIsExpired();
    void screenshots();

private:
    void prepare(bool dineIn, bool channels);
    HomeMenu *pushMenu();
    void clickNew();
    QString alertText(const QString &name) const;
    QList<RestaurantOrder> ordersInDatabase() const;

    // Made anew in init, so the exact row counts in the tests (0 or 1) start from a database
    // without orders left by an earlier data row.
    std::unique_ptr<ScreenFixture> m_screen;
};

void NewOrderTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void NewOrderTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // An alert has to outlive the polling that reads its text. The waits here last 10 s at most,
    // so 600 s keeps it on screen until the test ends.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("syncData.minimumWait"), 1ms);
}

void NewOrderTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
}

// Has to run before pushMenu, since the menu is tested with settings, channels and shift already
// in place. The shift comes last and is the one that shiftOfExactly24HoursIsExpired later copies
// and changes.
void NewOrderTest::prepare(bool dineIn, bool channels)
{
    logIn(*m_screen);
    load(*m_screen, false, settings(Json {{"activate_dinein", dineIn}}));
    if (channels) {
        // The reply must be set before loadSalesChannels sends its request. Channel 8 has null
        // names on purpose: it can still be picked and stored, and its label is checked in
        // screenshots.
        m_screen->backend().setReply("GET", "/api/v1/salesChannels", FakeReply::json(Json::parse(R"([
            {"id": 7, "ar_name": "هنقرستيشن", "en_name": "HungerStation", "logo": ""},
            {"id": 8, "ar_name": null, "en_name": null, "logo": ""}])")));
        // The load yields a value that is false on success, hence the negation.
        QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadSalesChannels(), 10s));
    }
    m_screen->useUnsavedShift();
}

// Returns once the page has settled, so a caller can click at once. The pointer is handed to the
// navigator and is not deleted here.
HomeMenu *NewOrderTest::pushMenu()
{
    auto *menu = new HomeMenu;
    AppNavigationHandler::pushPage(menu);
    ScreenFixture::settle();
    return menu;
}

void NewOrderTest::clickNew()
{
    m_screen->click(QStringLiteral("menuActionNew"));
}

// Gives an empty string while no alert of that name exists. Callers use this to poll for the alert
// to appear without a null check of their own.
QString NewOrderTest::alertText(const QString &name) const
{
    auto *alert = m_screen->find<AlertBox>(name);
    return alert ? alert->text() : QString();
}

// Blocks on the query for up to 10 s and returns stored rows only. An order that lives just in the
// provider, such as number 900 in tableWithOrders, does not appear here.
QList<RestaurantOrder> NewOrderTest::ordersInDatabase() const
{
    return TestWait::waitFor(RestaurantOrder().select().toList(), 10s);
}

void NewOrderTest::newOrderCases_data()
{
    QTest::addColumn<bool>("dineIn");
    QTest::addColumn<bool>("channels");
    // Taps after "New", in order; "-" taps outside the top dialog.
    QTest::addColumn<QStringList>("taps");
    // Cards expected in the dining type dialog, in the fixed order dine-in, takeaway, delivery
    // apps. An empty list means that no dialog is expected at all.
    QTest::addColumn<QStringList>("cardsShown");
    QTest::addColumn<bool>("created");
    // -1 stands for a column left null, because the test reads it with value_or(-1). It differs
    // from 0, which is really stored when the cashier continues without a table.
    QTest::addColumn<qint64>("tableId");
    QTest::addColumn<qint64>("salesChannelId");

    QTest::newRow("dine-in off, no channels: takeaway without a dialog")
        << false << false << QStringList {} << QStringList {} << true << qint64(-1) << qint64(-1);
    QTest::newRow("dine-in off with channels: two cards, takeaway")
        << false << true << QStringList {"diningTypeTakeaway"}
        << QStringList {"diningTypeTakeaway", "diningTypeDeliveryApps"} << true << qint64(-1) << qint64(-1);
    // The last tap is Done with channel 8 selected, so the order is stored with sales_channel_id 8
    // and a null table_id.
    QTest::newRow("delivery app chosen")
        << true << true
        << QStringList {"diningTypeDeliveryApps", "salesChannelTile_8", "pickSalesChannelDone"}
        << QStringList {"diningTypeDineIn", "diningTypeTakeaway", "diningTypeDeliveryApps"} << true
        << qint64(-1) << qint64(8);
    // Done is not the last tap here, which makes the test check that the channel dialog is still
    // on top before it taps Close.
    QTest::newRow("done without a channel stays, then closed: no order")
        << false << true
        << QStringList {"diningTypeDeliveryApps", "pickSalesChannelDone", "pickSalesChannelClose"}
        << QStringList {"diningTypeTakeaway", "diningTypeDeliveryApps"} << false << qint64(-1) << qint64(-1);
    // One tap outside the channel dialog has to lead back to the menu, not to the dining type
    // dialog, as the test then waits for homeMenu on top.
    QTest::newRow("delivery apps, channel dialog dismissed: no order")
        << false << true << QStringList {"diningTypeDeliveryApps", "-"}
        << QStringList {"diningTypeTakeaway", "diningTypeDeliveryApps"} << false << qint64(-1) << qint64(-1);
    QTest::newRow("dining type dismissed: no order")
        << true << false << QStringList {"-"} << QStringList {"diningTypeDineIn", "diningTypeTakeaway"}
        << false << qint64(-1) << qint64(-1);
    QTest::newRow("dine-in, continue without a table: table 0")
        << true << false << QStringList {"diningTypeDineIn", "continueWithoutTable"}
        << QStringList {"diningTypeDineIn", "diningTypeTakeaway"} << true << qint64(0) << qint64(-1);
    QTest::newRow("dine-in, table map dismissed: no order")
        << true << false << QStringList {"diningTypeDineIn", "-"}
        << QStringList {"diningTypeDineIn", "diningTypeTakeaway"} << false << qint64(-1) << qint64(-1);
}

// Plays the taps of one row, then checks that the menu is on top again and that the database and
// the active order agree. Rows without an order go through the same checks with a count of 0.
void NewOrderTest::newOrderCases()
{
    QFETCH(bool, dineIn);
    QFETCH(bool, channels);
    QFETCH(QStringList, taps);
    QFETCH(QStringList, cardsShown);
    QFETCH(bool, created);
    QFETCH(qint64, tableId);
    QFETCH(qint64, salesChannelId);

    prepare(dineIn, channels);
    HomeMenu *menu = pushMenu();
    clickNew();
    if (!cardsShown.isEmpty()) {
        QVERIFY(m_screen->waitForTop(QStringLiteral("diningTypeDialog"), 5s));
        QStringList shown;
        // Cards are looked up in a fixed order so that the list can be compared as a whole. A card
        // that exists but is hidden counts as not shown.
        for (const char *name : {"diningTypeDineIn", "diningTypeTakeaway", "diningTypeDeliveryApps"}) {
            auto *card = m_screen->find<QWidget>(QString::fromLatin1(name));
            if (card && card->isVisible()) {
                shown << QString::fromLatin1(name);
            }
        }
        QCOMPARE(shown, cardsShown);
    }
    for (const QString &tap : taps) {
        if (tap == QLatin1String("-")) {
            // The click goes to the native window, not to a widget, so it lands on whatever lies
            // at that corner. Point (3, 3) is outside the dialog, which is how a user dismisses
            // it.
            QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
            ScreenFixture::settle();
        } else if (tap == QLatin1String("continueWithoutTable")) {
            // This entry names no button. The test takes the map's own callback and runs it as the
            // dialog would, popping the map only when the callback answers true.
            QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
            auto *tables = m_screen->find<TablesDialog>(QStringLiteral("tablesDialog"));
            // The callback is passed as a parameter, not captured. Parameters are copied into the
            // coroutine frame, while captures live in the lambda object, which is a temporary and
            // is gone by the time the coroutine resumes after its first suspension.
            startDetached(
                [](TablesDialog::OnContinue onContinue) -> QCoro::Task<> {
                    if (co_await onContinue()) {
                        AppNavigationHandler::popPage();
                    }
                }(tables->onContinueWithoutTable()),
                QStringLiteral("continue without a table"));
        } else {
            // The dialog with this button may still be opening after the previous tap, so the
            // button has to be both found and visible before it is clicked. On a timeout the
            // failure prints the name of the tap.
            QVERIFY2(TestWait::waitUntil(
                         [&] {
                             auto *button = m_screen->find<QAbstractButton>(tap);
                             return button && button->isVisible();
                         },
                         5s),
                qPrintable(tap));
            m_screen->click(tap);
            // Only the row that goes on to Close gets here. With Done as the final tap the dialog
            // is expected to close, and this check would fail.
            if (tap == QLatin1String("pickSalesChannelDone") && taps.last() != tap) {
                // Without a selection it stays open.
                QVERIFY(m_screen->waitForTop(QStringLiteral("pickSalesChannelDialog"), 5s));
            }
        }
    }
    QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    // The order may still be on its way to the database when the menu is back on top. Joining the
    // scopes first keeps a created order from being missed, and it gives the rows that expect 0
    // orders their meaning.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const QList<RestaurantOrder> rows = ordersInDatabase();
    QCOMPARE(rows.size(), created ? 1 : 0);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QCOMPARE(bool(operations.activeOrder()), created);
    if (created) {
        QCOMPARE(rows.first().table_id.value_or(-1), tableId);
        QCOMPARE(rows.first().sales_channel_id.value_or(-1), salesChannelId);
        // The active order must be the stored one, not merely some order in memory.
        QCOMPARE(operations.activeOrder()->restaurantOrder().id, rows.first().id);
    }
    QVERIFY(menu->isVisible());
}

// Table 3 already holds order 900. If that order is unpaid the table is refused outright; if it is
// paid the cashier is asked, and the three answers lead to different results.
void NewOrderTest::tableWithOrders_data()
{
    QTest::addColumn<bool>("paid");
    // The answer to the three-way question: "keep", "close" or "dismiss".
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("ordersLeftOnTable");

    // No question is asked for an unpaid order, so the answer stays empty and the test does not
    // look at it.
    QTest::newRow("unpaid order: occupied, the map stays") << false << QString() << false << 1;
    // Keeping leaves order 900 on the table beside the new one, which makes 2. In the next row
    // closing takes 900 off first, so only the new order remains.
    QTest::newRow("paid, keep order") << true << "keep" << true << 2;
    QTest::newRow("paid, close table first") << true << "close" << true << 1;
    QTest::newRow("paid, question dismissed: the map stays") << true << "dismiss" << false << 1;
}

void NewOrderTest::tableWithOrders()
{
    QFETCH(bool, paid);
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(int, ordersLeftOnTable);

    prepare(true, false);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    auto &tables = m_screen->context().read<TablesProvider>();
    RestaurantOrder row;
    row.id = 900;
    row.is_paid = paid;
    // The order is given to the provider without being saved. That is why the database counts
    // below are 0 or 1 and do not include it.
    operations.addShiftOrderForTest(std::make_shared<RestaurantOrderController>(row));
    // This is a copy of the map. The change for table 3 takes effect only when the copy is handed
    // back through setTableOrdersForTest.
    auto tableOrders = tables.tableOrders();
    tableOrders[3] = {900};
    tables.setTableOrdersForTest(tableOrders);
    pushMenu();
    clickNew();
    QVERIFY(m_screen->waitForTop(QStringLiteral("diningTypeDialog"), 5s));
    m_screen->click(QStringLiteral("diningTypeDineIn"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    auto *map = m_screen->find<TablesDialog>(QStringLiteral("tablesDialog"));
    // Stands for the tapped table. Only its id has to match the entry above, so that the callback
    // finds order 900 on it.
    Table table;
    table.id = 3;
    table.department_id = 1;
    table.disk_no = 3;
    // Empty until the callback has finished, then true or false for accepted or refused. It is
    // shared because the detached coroutine may still write to it after a failed check has already
    // ended the test function.
    auto answered = std::make_shared<std::optional<bool>>();
    // As in newOrderCases, the arguments are parameters so that they live in the coroutine frame.
    // The map is popped only when the table was accepted.
    startDetached(
        [](TablesDialog::OnTable onTable, Table tapped,
            std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await onTable(tapped);
            if (**out) {
                AppNavigationHandler::popPage();
            }
        }(map->onTable(), table, answered),
        QStringLiteral("a table tapped"));
    // The refusal needs no input, so the answer arrives by itself, along with an alert saying that
    // the table is occupied.
    if (!paid) {
        QVERIFY(TestWait::waitUntil([&] { return answered->has_value(); }, 5s));
        QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("الطاولة مشغولة"));
    } else {
        QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
        QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
            QStringLiteral("هذه الطاولة مستخدمة هل تريد غلق الطاولة ثم إضافة طلب جديد؟"));
        // The usual roles are shifted here: the cancel button keeps the old order and still goes
        // on, the confirm button closes the table first, and only the dialog's close control
        // abandons the tap.
        QCOMPARE(m_screen->find<QAbstractButton>(QStringLiteral("cancelButton"))->text(),
            QStringLiteral("إبقاء الطلب"));
        QCOMPARE(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton"))->text(),
            QStringLiteral("إغلاق الطاولة أولا"));
        if (answer == QLatin1String("keep")) {
            m_screen->click(QStringLiteral("cancelButton"));
        } else if (answer == QLatin1String("close")) {
            m_screen->click(QStringLiteral("confirmButton"));
        } else {
            m_screen->click(QStringLiteral("confirmClose"));
        }
        QVERIFY(TestWait::waitUntil([&] { return answered->has_value(); }, 5s));
    }
    QCOMPARE(answered->value(), accepted);
    // A refused tap leaves the map open so that another table can be chosen, and nothing is
    // stored.
    if (!accepted) {
        QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
        QCOMPARE(ordersInDatabase().size(), 0);
        return;
    }
    QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    // The menu can be on top before the new order has become active. Leaving out id 900 makes sure
    // that the old order is not taken for the new one.
    QVERIFY(TestWait::waitUntil(
        [&] {
            return bool(operations.activeOrder()) && operations.activeOrder()->restaurantOrder().id != 900;
        },
        5s));
    const QList<RestaurantOrder> rows = ordersInDatabase();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().table_id, std::optional<qint64>(3));
    QCOMPARE(tables.ordersOnTable(3).size(), ordersLeftOnTable);
}

void NewOrderTest::tapWithoutOrderCreatesOne_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("addedAtOnce");

    // Category and row give the position of a tile in the menu, counted from 0 for the row. Tile 3
    // of category 3 is product 13, which the test later expects on the stored line.
    QTest::newRow("simple product: quantity 1") << 3 << 3 << true;
    QTest::newRow("product with sizes: the dialog") << 3 << 1 << false;
    QTest::newRow("product with an option and no sizes: the dialog") << 3 << 0 << false;
    QTest::newRow("weight product: the dialog") << 4 << 0 << false;
}

// Taps a tile while no order is active. An order is created either way, but the line is stored at
// once only for a simple product; the others first open a dialog for the missing choice.
void NewOrderTest::tapWithoutOrderCreatesOne()
{
    QFETCH(int, category);
    QFETCH(int, row);
    QFETCH(bool, addedAtOnce);

    prepare(false, false);
    // Gives product 10 one supplementary. Reply and load come before the menu is pushed, so the
    // option is known when a tile is tapped.
    m_screen->backend().setReply(
        "GET", "/api/v1/cashier/productSupplementaries", FakeReply::json(Json::parse(R"([
        {"id": 51, "product_id": 10, "supplementary_category_id": 1, "ar_name": "سكر", "en_name": "Sugar",
         "final_price": 1, "discounted_price": 1}])")));
    QVERIFY(
        !TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadSupplementaryOptions(), 10s));
    HomeMenu *menu = pushMenu();
    m_screen->click(QStringLiteral("categoryRow_%1").arg(category));
    QListView *view = menu->menuItems()->view();
    // An item view receives its mouse events on the viewport, and tileRect is used in the
    // viewport's coordinates, so the click goes there and not to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, menu->menuItems()->tileRect(row).center());
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    if (addedAtOnce) {
        // The tap is the menu's own work: joining the menu's scope awaits the new order.
        TestWait::waitFor(TaskScope::of(menu).join(), 5s);
        QVERIFY(operations.activeOrder());
    }
    QVERIFY(TestWait::waitUntil([&] { return bool(operations.activeOrder()); }, 5s));
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("successAlert")).isEmpty(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("successAlert")), QStringLiteral("تم انشاء طلب جديد"));
    if (addedAtOnce) {
        QList<RestaurantOrderItem> lines;
        // The order becomes active before its line is stored, so the query is repeated until a row
        // turns up. The list is filled inside the lambda and keeps the last result for the checks
        // below.
        QVERIFY(TestWait::waitUntil(
            [&] {
                lines = TestWait::waitFor(RestaurantOrderItem().select().toList(), 5s);
                return !lines.isEmpty();
            },
            5s));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().product_id, std::optional<qint64>(13));
        QCOMPARE(lines.first().quantity, std::optional<qint64>(1));
        QCOMPARE(lines.first().restaurantOrderId, operations.activeOrder()->restaurantOrder().id);
        QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    } else {
        // At this point the order already exists, but no line may be stored until the dialog is
        // answered.
        QVERIFY(m_screen->waitForTop(QStringLiteral("supplementaryAndSizesDialog"), 5s));
        QCOMPARE(TestWait::waitFor(RestaurantOrderItem().select().toList(), 5s).size(), 0);
    }
}

// Adds product 14 to an active order and expects the refusal as an alert, with no line stored. The
// call is made directly, without a tile.
void NewOrderTest::refusedLineShowsTheServiceText()
{
    prepare(false, false);
    pushMenu();
    clickNew();
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    // addProductToActiveOrder needs an active order, and the click on New creates it
    // asynchronously.
    QVERIFY(TestWait::waitUntil([&] { return bool(operations.activeOrder()); }, 5s));
    const auto &products = m_screen->context().read<RestaurantProvider>().products();
    std::shared_ptr<Product> cake;
    for (const auto &product : products) {
        if (product->id == 14) {
            cake = product;
        }
    }
    QVERIFY(cake);
    startDetached(addProductToActiveOrder(cake), QStringLiteral("test"));
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 5s));
    // English in both languages, as the order service answers.
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("Product quantity is not enough"));
    QCOMPARE(TestWait::waitFor(RestaurantOrderItem().select().toList(), 5s).size(), 0);
}

void NewOrderTest::retestClosesAndSyncs()
{
    prepare(false, false);
    auto &time = m_screen->context().read<TimeProvider>();
    // The two moments lie 600 s apart, which is enough for the local time to count as invalid, so
    // New opens the warning and not an order.
    time.checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    pushMenu();
    clickNew();
    QVERIFY(m_screen->waitForTop(QStringLiteral("invalidLocalTimeDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("invalidLocalTimeText"))->text(),
        QStringLiteral("الوقت المحلي غير مضبوط! قم بضبط الوقت وحاول مجددا"));
    // Set before Retest is tapped, so that the check gets a server time that matches the local one
    // and passes.
    m_screen->backend().setReply("GET", "/api/v1/checkServerConnection",
        FakeReply::json(
            Json {{"time", TimeProvider::currentUTCMoment().toString(Qt::ISODateWithMs).toStdString()}}));
    m_screen->click(QStringLiteral("invalidLocalTimeRetest"));
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->backend().requests("GET", "/api/v1/checkServerConnection").isEmpty(); },
        10s));
    // The load in prepare accounts for the first product request. A second one shows that the
    // retest went on to sync the data.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->backend().requests("GET", "/api/v1/cashier/products").size() > 1; }, 10s));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    QCOMPARE(ordersInDatabase().size(), 0);
}

// Covers the edge of the limit: a shift that began 24 h ago already counts as expired, so New
// shows the dialog and creates nothing.
void NewOrderTest::shiftOfExactly24HoursIsExpired()
{
    prepare(false, false);
    auto &shifts = m_screen->context().read<ShiftProvider>();
    Shift started = *shifts.activeShift();
    // 24 * 3600 * 1000 is 86,400,000 ms. Only the start is changed; the rest of the shift is kept
    // from the copy.
    started.start_at = TimeProvider::currentUTCMoment().addMSecs(-24LL * 3600 * 1000);
    shifts.setActiveShiftForTest(started);
    pushMenu();
    clickNew();
    QVERIFY(m_screen->waitForTop(QStringLiteral("expiredShiftDialog"), 5s));
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    // Waits for leftover work before counting, so that an order created late would still be
    // noticed.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QCOMPARE(ordersInDatabase().size(), 0);
    QVERIFY(!m_screen->context().read<RestaurantOperationProvider>().activeOrder());
}

void NewOrderTest::screenshots()
{
    prepare(true, true);
    pushMenu();
    clickNew();
    QVERIFY(m_screen->waitForTop(QStringLiteral("diningTypeDialog"), 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("dining-type"), QStringLiteral("three-cards"));
    m_screen->click(QStringLiteral("diningTypeDeliveryApps"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("pickSalesChannelDialog"), 5s));
    m_screen->click(QStringLiteral("salesChannelTile_7"));
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->find<QWidget>(QStringLiteral("salesChannelTile_7")) != nullptr; }, 5s));
    ScreenFixture::settle();
    m_screen->screenshotBothLanguages(QStringLiteral("pick-sales-channel"), QStringLiteral("selected"));
    // Channel 8 has null names, and its label then holds a single space, not an empty text.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("salesChannelName_8"))->text(), QStringLiteral(" "));
    m_screen->click(QStringLiteral("pickSalesChannelClose"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homeMenu"), 5s));
    // Done after the first dialogs, because an invalid local time would have blocked New at the
    // start of this test.
    m_screen->context().read<TimeProvider>().checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    clickNew();
    QVERIFY(m_screen->waitForTop(QStringLiteral("invalidLocalTimeDialog"), 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("invalid-local-time"), QStringLiteral("shown"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc generates for it has to
// be included below it.
QTEST_MAIN(NewOrderTest)
#include "tst_new_order.moc"
