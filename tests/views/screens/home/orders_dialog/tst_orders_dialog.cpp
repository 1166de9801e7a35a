/*
 * Drives the orders dialog through the real screen fixture and checks what its table model shows
 * and what row taps, chips and buttons cause. A test calls prepare() to log in and fill the
 * restaurant data, seeds shift orders with add() or online orders through a fake backend reply,
 * then opens the dialog with openList(). Results are read back mostly with shownNumbers(), which
 * reads the model and so checks both content and order. m_screen is rebuilt around each run, while
 * m_dialog turns null once the dialog is destroyed, which is how tests notice that it has closed.
 */
#include "../menu/menu_test_catalogue.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "data/models/delivery_worker.h"
#include "data/models/local_printer.h"
#include "data/models/online_order.h"
#include "data/models/sales_channel.h"
#include "data/models/shift.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/test_clock.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"
#include "views/screens/home/orders_dialog/orders_dialog_logic.h"
#include "views/screens/home/orders_dialog/orders_table_model.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// Shared by the listening fake printer and the LocalPrinter registered with the app; the two must
// agree or the report never arrives.
const QString printerAddress = QStringLiteral("127.0.0.47");

// Pushes the dialog without blocking the test: the awaited push runs as a detached task, and
// settle() lets the screen catch up before the caller reads it.
void open(QWidget *dialog)
{
    // The dialog goes in as a parameter, not a capture. A coroutine keeps its parameters in its
    // own frame, but captures live in the temporary lambda, which is gone by the time a suspended
    // coroutine resumes.
    startDetached(
        [](QWidget *shown) -> QCoro::Task<> { co_await AppNavigationHandler::pushDialog(shown); }(dialog),
        QStringLiteral("showing the orders"));
    ScreenFixture::settle();
}

// Describes one shift order for add(). Tests fill it by position, so reordering or inserting a
// field silently shifts the meaning of the bool and optional arguments in the calls below.
struct LocalOrder
{
    // Also gives the invoice number: id 3 becomes INV-3.
    qint64 id;
    QString number;
    bool paid = false;
    bool canceled = false;
    // The table's id, not the number printed on it: id 2 is the table numbered 120.
    std::optional<qint64> table = std::nullopt;
    bool takeaway = false;
    std::optional<qint64> channel = std::nullopt;
    std::optional<qint64> driver = std::nullopt;
    QString phone = QString();
    // Links the order to an online order. A linked order is left out of the local list, and in the
    // online list it supplies the paid state and the tab to open.
    std::optional<qint64> onlineId = std::nullopt;
};

// Builds one order as the backend would send it. Id 1 gives uuid-1 and W-1, and the fixed amount
// of 30 is what the amount check expects.
Json onlineOrder(qint64 id, const char *status, bool paid, const Json &overrides = Json::object())
{
    Json value = {{"id", id}, {"uuid", "uuid-" + std::to_string(id)},
        {"order_number", "W-" + std::to_string(id)}, {"status", status}, {"paid", paid}, {"final_amount", 30},
        {"order_type", 2}, {"online_order_items", Json::array()}};
    // Overrides are applied last, so they win over the defaults. Keys are replaced whole, not
    // merged: passing order_items under an existing key would drop its old value.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        value[it.key()] = it.value();
    }
    return value;
}
} // namespace

class OrdersDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these by name: initTestCase runs once before the tests, while init and cleanup
    // surround each test function, and each data row of it.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot without that suffix, which then runs
    // once per row with QFETCH reading the columns.
    void search_data();
    void search();
    void chips_data();
    void chips();
    void cells();
    void retailHasFourColumns();
    void onlineChipsAndBoxes_data();
    void onlineChipsAndBoxes();
    void rowTapOpensTheOrder();
    void onlineRowTapShowsTheOnlineOrder();
    void driverFilterAndReport();
    void onlineLoadGuard();
    void screenshots();

private:
    void prepare();
    std::shared_ptr<RestaurantOrderController> add(const LocalOrder &order);
    OrdersDialog *openList(OrdersDialogType type, OrdersDialogFilter filter = OrdersDialogFilter::all);
    QStringList shownNumbers() const;
    void clickRow(int row);

    // Created in init() and ended in cleanup(), so no orders or backend replies carry over from
    // one data row to the next.
    std::unique_ptr<ScreenFixture> m_screen;
    // Does not own the dialog. It becomes null when the dialog is destroyed, so tests can wait on
    // it instead of holding a dangling pointer.
    QPointer<OrdersDialog> m_dialog;
};

void OrdersDialogTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void OrdersDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Ten minutes outlasts the longest wait here (20 s) and the clock jumps in onlineLoadGuard(),
    // so an alert does not time out in the middle of a test.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
}

void OrdersDialogTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
}

// Sets up the station that the tests share. Call it before add() and openList(), since the
// expected texts depend on these tables, channels and drivers.
void OrdersDialogTest::prepare()
{
    logIn(*m_screen);
    load(*m_screen, false, settings());
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // Ids and printed numbers differ, so a test can tell which one is shown: an order on table id
    // 3 must read #7. Numbers 12 and 120 both contain the search text "12".
    for (const auto &[id, number] : QList<std::pair<qint64, qint64>> {{1, 12}, {2, 120}, {3, 7}}) {
        auto table = std::make_shared<Table>();
        table->id = id;
        table->department_id = 1;
        table->disk_no = number;
        restaurant.appendToListForTest<Table>(table);
    }
    // The Arabic name appears in the default language and the English one after switching. The
    // capitals in the English name matter to the search rows for "abc" and "ABC".
    restaurant.setListForTest<SalesChannel>({std::make_shared<SalesChannel>(
        SalesChannel::fromJson(Json {{"id", 7}, {"ar_name", "هنقرستيشن"}, {"en_name", "ABC Delivery"}}))});
    restaurant.setListForTest<DeliveryWorker>(
        {std::make_shared<DeliveryWorker>(DeliveryWorker::fromJson(Json {{"id", 41}, {"name", "Khalid"}})),
            std::make_shared<DeliveryWorker>(DeliveryWorker::fromJson(Json {{"id", 42}, {"name", "Omar"}}))});
    // Notifies once, after the tables, channels and drivers are in place, so listeners do not
    // react to a half-filled restaurant.
    restaurant.notifyListeners();
    m_screen->useUnsavedShift();
    m_screen->pushBasePage(QStringLiteral("homePage"));
}

// Puts an order into the current shift without going through the cashier screens. The returned
// controller is the very object stored in the provider, so tests can compare it with activeOrder()
// by pointer.
std::shared_ptr<RestaurantOrderController> OrdersDialogTest::add(const LocalOrder &order)
{
    RestaurantOrder row;
    row.id = order.id;
    row.uuid = QStringLiteral("INV-%1").arg(order.id);
    row.order_number = order.number;
    row.is_paid = order.paid;
    row.is_canceled = order.canceled;
    row.table_id = order.table;
    row.is_take_out = order.takeaway;
    row.sales_channel_id = order.channel;
    row.delivery_driver_id = order.driver;
    // Without a phone the column keeps its default instead of being assigned an empty text.
    if (!order.phone.isEmpty()) {
        row.client_phone_number = order.phone;
    }
    row.online_order_id = order.onlineId;
    // Orders are stamped as they are added, so the last one added is the newest and is expected in
    // the first row of the local list.
    row.create_at = TimeProvider::currentUTCMoment();
    auto controller = std::make_shared<RestaurantOrderController>(row);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    operations.addShiftOrderForTest(controller);
    operations.notifyListeners();
    return controller;
}

// Opens a dialog and remembers it. Prefer m_dialog over the returned raw pointer once the dialog
// may have closed.
OrdersDialog *OrdersDialogTest::openList(OrdersDialogType type, OrdersDialogFilter filter)
{
    auto *dialog = new OrdersDialog(type, filter);
    // Set before the push, because m_dialog is what shownNumbers() and clickRow() work on. Opening
    // a second dialog simply moves the pointer to it.
    m_dialog = dialog;
    open(dialog);
    return dialog;
}

// Lists the order numbers from top to bottom. Needs an open dialog, and settles first so that a
// chip, search or driver change has reached the model.
QStringList OrdersDialogTest::shownNumbers() const
{
    ScreenFixture::settle();
    QStringList numbers;
    OrdersTableModel *model = m_dialog->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The column is looked up by meaning because its position depends on the layout; retail
        // drops two columns.
        numbers << model->index(row, model->columnOf(OrdersTableModel::Column::orderId)).data().toString();
    }
    return numbers;
}

void OrdersDialogTest::clickRow(int row)
{
    QTableView *view = m_dialog->view();
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // view. A row scrolled out of sight would put the point outside it.
    const QRect cell = view->visualRect(m_dialog->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ScreenFixture::settle();
}

void OrdersDialogTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    // The values are order numbers, not ids: the order with id 2 appears as 112. Order 7 is
    // missing because it is linked to an online order.
    QTest::newRow("empty: all, newest first") << "" << QStringList {"6", "5", "4", "3", "112", "1"};
    // Order 6 matches by the phone 0551239, order 4 by table 120, order 3 by table 12 and 112 by
    // its own number. Orders 1 and 5 contain no "12".
    QTest::newRow("12: order 112, tables 12 and 120, a phone") << "12" << QStringList {"6", "4", "3", "112"};
    // Together with the next row this pins the search as case-sensitive: the same channel, ABC
    // Delivery on order 5, is found by its capitals alone.
    QTest::newRow("abc does not match a capitalised channel") << "abc" << QStringList {};
    QTest::newRow("ABC matches it") << "ABC" << QStringList {"5"};
    QTest::newRow("invoice number") << "INV-3" << QStringList {"3"};
}

// Seven orders, each matching for a different reason, are searched by typing into the open dialog.
// The seventh repeats number 112 and sits on table 12, so if it leaked into the list the "12" row
// would show it as well.
void OrdersDialogTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);

    prepare();
    add({1, QStringLiteral("1")});
    add({2, QStringLiteral("112")});
    add({3, QStringLiteral("3"), false, false, 1});
    add({4, QStringLiteral("4"), false, false, 2});
    add({5, QStringLiteral("5"), false, false, std::nullopt, true, 7});
    add({6, QStringLiteral("6"), false, false, std::nullopt, true, std::nullopt, std::nullopt,
        QStringLiteral("0551239")});
    // Made from an online order: never in the local list.
    add({7, QStringLiteral("112"), false, false, 1, false, std::nullopt, std::nullopt, QString(), 900});
    openList(OrdersDialogType::normalOrders);
    QTest::keyClicks(m_screen->find<QLineEdit>(QStringLiteral("ordersSearch")), text);
    QCOMPARE(shownNumbers(), numbers);
}

// Order 1 is unpaid, 2 is paid, 3 is cancelled and unpaid, 4 is cancelled and paid. The rows state
// where the cancelled ones belong: order 3 counts as both not paid and cancelled, while order 4
// shows under cancelled but not under paid.
void OrdersDialogTest::chips_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("all") << int(OrdersDialogFilter::all) << QStringList {"4", "3", "2", "1"};
    QTest::newRow("paid") << int(OrdersDialogFilter::paid) << QStringList {"2"};
    QTest::newRow("not paid: unpaid cancelled too")
        << int(OrdersDialogFilter::notPaid) << QStringList {"3", "1"};
    QTest::newRow("cancelled") << int(OrdersDialogFilter::cancelled) << QStringList {"4", "3"};
}

void OrdersDialogTest::chips()
{
    QFETCH(int, filter);
    QFETCH(QStringList, numbers);

    prepare();
    add({1, QStringLiteral("1")});
    add({2, QStringLiteral("2"), true});
    add({3, QStringLiteral("3"), false, true});
    add({4, QStringLiteral("4"), true, true});
    add({5, QStringLiteral("5"), false, false, std::nullopt, false, std::nullopt, std::nullopt, QString(),
        900});
    openList(OrdersDialogType::normalOrders, OrdersDialogFilter::all);
    // Checks the full list first, so that a shorter list afterwards is the work of the chip.
    QCOMPARE(shownNumbers(), (QStringList {"4", "3", "2", "1"}));
    // Indexed by the enum's integer value, so this order must follow OrdersDialogFilter: a filter
    // value of 2 clicks ordersFilter_notPaid.
    const QStringList keys {"all", "paid", "notPaid", "cancelled"};
    m_screen->clickWhenShown(QStringLiteral("ordersFilter_") + keys.at(filter));
    QCOMPARE(int(m_dialog->selectedFilter()), filter);
    QCOMPARE(shownNumbers(), numbers);
    // Opening with the chip gives the same list.
    AppNavigationHandler::popPage();
    // m_dialog now points at the new dialog, so the comparison below does not depend on when the
    // popped one is destroyed.
    openList(OrdersDialogType::normalOrders, OrdersDialogFilter(filter));
    QCOMPARE(shownNumbers(), numbers);
}

void OrdersDialogTest::cells()
{
    prepare();
    // The table column is tested with id 0 (reads as not specified), no table on a takeaway order
    // (a dash), id 3 (#7) and id 99, which prepare() does not add (a dash again).
    auto dineIn = add({1, QStringLiteral("1"), false, false, 0});
    add({2, QStringLiteral("2"), true, false, std::nullopt, true});
    add({3, QStringLiteral("3"), false, true, 3});
    add({4, QStringLiteral("4"), false, false, 99});
    add({5, QStringLiteral("5"), false, false, std::nullopt, true, 7});
    openList(OrdersDialogType::normalOrders);
    OrdersTableModel *model = m_dialog->model();
    QCOMPARE(model->columnCount(), 6);
    // Takes a column by meaning and reads the display text at the moment of the call, so the same
    // helper also works after the language switch.
    const auto cell = [&](int row, OrdersTableModel::Column column) {
        return model->index(row, model->columnOf(column)).data().toString();
    };
    // Newest first: 5, 4, 3, 2, 1.
    QCOMPARE(cell(4, OrdersTableModel::Column::tableNumber), QStringLiteral("غير محدد"));
    QCOMPARE(cell(4, OrdersTableModel::Column::type), QStringLiteral("محلي"));
    QCOMPARE(cell(3, OrdersTableModel::Column::tableNumber), QStringLiteral("-"));
    QCOMPARE(cell(3, OrdersTableModel::Column::type), QStringLiteral("سفري"));
    QCOMPARE(cell(2, OrdersTableModel::Column::tableNumber), QStringLiteral("#7"));
    QCOMPARE(cell(1, OrdersTableModel::Column::tableNumber), QStringLiteral("-"));
    QCOMPARE(cell(0, OrdersTableModel::Column::type), QStringLiteral("هنقرستيشن"));
    QCOMPARE(cell(4, OrdersTableModel::Column::status), QStringLiteral("غير مدفوع"));
    QCOMPARE(cell(3, OrdersTableModel::Column::status), QStringLiteral("مدفوع"));
    QCOMPARE(cell(2, OrdersTableModel::Column::status), QStringLiteral("ملغي"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("رقم الطلب"));
    // The dialog stays open during the switch: cells and headers must follow the language without
    // a new model.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(cell(4, OrdersTableModel::Column::tableNumber), QStringLiteral("Non identified"));
    QCOMPARE(cell(0, OrdersTableModel::Column::type), QStringLiteral("ABC Delivery"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Orders's number"));
    // The amount is read as a number through its own role, so the check does not depend on text
    // formatting. The expected value comes from the order's own receipt.
    QCOMPARE(model->index(4, model->columnOf(OrdersTableModel::Column::amount))
                 .data(OrdersTableModel::AmountRole)
                 .toDouble(),
        dineIn->calculateReceipt(false).amountToPay);

    // Time: today only the time and its space; another day adds day and month.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0), Qt::LocalTime);
    // Times are built in local time and passed as UTC, so the expected text holds in the time zone
    // of whatever machine runs the test.
    QCOMPARE(
        ordersDialogTimeText(QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::LocalTime).toUTC(), now.toUTC()),
        QStringLiteral("09:05 "));
    // 23:40 is less than a day before 15:00, yet the date is shown: the calendar day decides, not
    // the hours elapsed.
    QCOMPARE(
        ordersDialogTimeText(QDateTime(QDate(2026, 3, 9), QTime(23, 40), Qt::LocalTime).toUTC(), now.toUTC()),
        QStringLiteral("23:40 09/03"));

    // The header row does nothing.
    auto *header = m_dialog->view()->horizontalHeader();
    // Clicks five pixels inside the first section, using the header's viewport as clickRow() does
    // with the view's.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
    ScreenFixture::settle();
    // The pointer is tested first, because a closed dialog would leave it null.
    QVERIFY(m_dialog && AppNavigationHandler::isCurrentPage(m_dialog));
}

void OrdersDialogTest::retailHasFourColumns()
{
    prepare();
    // Loads the settings again over those from prepare(), before the dialog opens, to turn the
    // restaurant into a retail shop.
    load(*m_screen, false, settings(Json {{"business_type", "retail"}}));
    add({1, QStringLiteral("1")});
    openList(OrdersDialogType::normalOrders);
    QCOMPARE(m_dialog->model()->columnCount(), 4);
    // columnOf() returns -1 for a column the layout leaves out, so code that uses it as an index
    // must know that the column exists.
    QCOMPARE(m_dialog->model()->columnOf(OrdersTableModel::Column::tableNumber), -1);
    QCOMPARE(m_dialog->model()->columnOf(OrdersTableModel::Column::type), -1);
}

void OrdersDialogTest::onlineChipsAndBoxes_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("numbers");
    // The online list is expected in the order of the backend's reply, unlike the local list with
    // its newest first.
    QTest::newRow("all") << int(OrdersDialogFilter::all) << QStringList {"W-1", "W-2", "W-3", "W-4"};
    // W-1 is flagged paid by the backend. W-3 is not, but its local order is. W-4 is flagged paid
    // too, yet being cancelled keeps it out.
    QTest::newRow("paid: online flag or the local order")
        << int(OrdersDialogFilter::paid) << QStringList {"W-1", "W-3"};
    QTest::newRow("not paid: never cancelled") << int(OrdersDialogFilter::notPaid) << QStringList {"W-2"};
    QTest::newRow("cancelled") << int(OrdersDialogFilter::cancelled) << QStringList {"W-4"};
}

void OrdersDialogTest::onlineChipsAndBoxes()
{
    QFETCH(int, filter);
    QFETCH(QStringList, numbers);

    prepare();
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders",
        FakeReply::json(Json::array({onlineOrder(1, "sent", true), onlineOrder(2, "processing", false),
            onlineOrder(3, "completed", false), onlineOrder(4, "canceled", true)})));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    // An empty optional means that the load reported no error. The orders are fetched here so that
    // they are in the provider before the dialog opens.
    QCOMPARE(TestWait::waitFor(online.getCashierReceivedOnlineOrders(false), 10s), std::optional<QString>());
    // Links a paid local order to online order 3, which the backend reports as unpaid.
    add({30, QStringLiteral("W-3"), true, false, std::nullopt, true, std::nullopt, std::nullopt, QString(),
        3});
    openList(OrdersDialogType::onlineOrders, OrdersDialogFilter(filter));
    QCOMPARE(shownNumbers(), numbers);
    OrdersTableModel *model = m_dialog->model();
    const int status = model->columnOf(OrdersTableModel::Column::status);
    // The status cell holds a list of boxes, each a map; this collects their texts in drawing
    // order.
    const auto boxes = [&](int row) {
        QStringList texts;
        for (const QVariant &entry :
            model->index(row, status).data(OrdersTableModel::StatusBoxesRole).toList()) {
            texts << entry.toMap().value(QStringLiteral("text")).toString();
        }
        return texts;
    };
    // Row numbers below assume the unfiltered list; under another chip row 1 would be a different
    // order or missing.
    if (filter == int(OrdersDialogFilter::all)) {
        QCOMPARE(boxes(0), (QStringList {"جديد", "مدفوع"}));
        QCOMPARE(boxes(1), (QStringList {"قيد التحضير", "غير مدفوع"}));
        // The reply says unpaid for this order, so the paid box can come only from the linked
        // local order.
        QCOMPARE(boxes(2), (QStringList {"مكتمل", "مدفوع"}));
        // A cancelled order gets a single box, even though the backend flags this one as paid.
        QCOMPARE(boxes(3), (QStringList {"ملغي"}));
        QVERIFY(model->index(0, 0).data(OrdersTableModel::OnlineIconRole).toBool());
        QCOMPARE(model->index(0, model->columnOf(OrdersTableModel::Column::amount))
                     .data(OrdersTableModel::AmountRole)
                     .toDouble(),
            30.0);
        // The order_type of 2 from onlineOrder() is shown as takeaway.
        QCOMPARE(model->index(0, model->columnOf(OrdersTableModel::Column::type)).data().toString(),
            QStringLiteral("سفري"));
    }
}

void OrdersDialogTest::rowTapOpensTheOrder()
{
    prepare();
    add({1, QStringLiteral("1")});
    auto second = add({2, QStringLiteral("2")});
    openList(OrdersDialogType::normalOrders);
    // Row 0 is the newest order, the second one added.
    clickRow(0);
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QCOMPARE(operations.activeOrder(), second);
}

void OrdersDialogTest::onlineRowTapShowsTheOnlineOrder()
{
    prepare();
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders",
        FakeReply::json(Json::array({onlineOrder(1, "sent", true), onlineOrder(2, "processing", true)})));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    QCOMPARE(TestWait::waitFor(online.getCashierReceivedOnlineOrders(false), 10s), std::optional<QString>());
    // Online order 2 now has a local counterpart and order 1 has none, which gives the two taps
    // below different outcomes.
    auto local = add({20, QStringLiteral("W-2"), true, false, std::nullopt, true, std::nullopt, std::nullopt,
        QString(), 2});
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    openList(OrdersDialogType::onlineOrders);
    clickRow(0);
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    QVERIFY(operations.activeOnlineOrder());
    QCOMPARE(operations.activeOnlineOrder()->id, std::optional<qint64>(1));
    // One with a local order opens it as a tab.
    openList(OrdersDialogType::onlineOrders);
    clickRow(1);
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    // Opening the local order must also clear the online order left active by the first tap.
    QVERIFY(!operations.activeOnlineOrder());
    QCOMPARE(operations.activeOrder(), local);
}

void OrdersDialogTest::driverFilterAndReport()
{
    FakeTcpPrinter printer;
    // The printer listens before it is registered, so a connection from the app finds it ready.
    QVERIFY(printer.listen(QHostAddress(printerAddress)));
    prepare();
    m_screen->context().read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    add({1, QStringLiteral("1"), false, false, std::nullopt, true, std::nullopt, 41});
    add({2, QStringLiteral("2")});
    add({3, QStringLiteral("3"), true, false, std::nullopt, true, std::nullopt, 41});
    openList(OrdersDialogType::normalOrders);
    QVERIFY(m_screen->isShown(QStringLiteral("ordersDriverFilter")));
    // Choosing a driver is what brings up the report button; the three orders in the list are not
    // enough.
    QVERIFY(!m_screen->isShown(QStringLiteral("ordersDeliveryReport")));
    m_dialog->changeSelectedDeliveryWorker(41);
    ScreenFixture::settle();
    QCOMPARE(shownNumbers(), (QStringList {"3", "1"}));
    QCOMPARE(m_screen->find<AppDropDownField>(QStringLiteral("ordersDriverFilter"))->headerText(),
        QStringLiteral("Khalid"));
    QVERIFY(m_screen->isShown(QStringLiteral("ordersDriverClear")));
    QVERIFY(m_screen->isShown(QStringLiteral("ordersDeliveryReport")));
    // The chip narrows the list the report prints.
    m_screen->clickWhenShown(QStringLiteral("ordersFilter_paid"));
    QCOMPARE(shownNumbers(), QStringList {"3"});
    m_screen->clickWhenShown(QStringLiteral("ordersDeliveryReport"));
    // Waits for the connection to close, so the bytes are complete before they are examined.
    QVERIFY(printer.waitForClosedConnections(1, 20s));
    QVERIFY(!printer.connections().isEmpty());
    // Looks for one byte sequence in the output instead of comparing the whole report.
    QVERIFY(printer.connections().first().bytes().contains(QByteArray::fromHex("1B2A21")));
    // A driver no order carries: empty list, no report.
    m_screen->clickWhenShown(QStringLiteral("ordersFilter_all"));
    m_dialog->changeSelectedDeliveryWorker(42);
    ScreenFixture::settle();
    QCOMPARE(shownNumbers(), QStringList {});
    QVERIFY(!m_screen->isShown(QStringLiteral("ordersDeliveryReport")));
    m_screen->clickWhenShown(QStringLiteral("ordersDriverClear"));
    // Clearing takes effect through the screen, so the test waits until the optional id has no
    // value.
    QVERIFY(TestWait::waitUntil([&] { return !m_dialog->selectedDeliveryWorkerId(); }, 5s));
    QCOMPARE(shownNumbers(), (QStringList {"3", "2", "1"}));
    // With no driver selected the field shows its label again in place of a name.
    QCOMPARE(m_screen->find<AppDropDownField>(QStringLiteral("ordersDriverFilter"))->headerText(),
        QStringLiteral("سائق التوصيل"));
    QVERIFY(!m_screen->isShown(QStringLiteral("ordersDeliveryReport")));
}

// Checks that opening the online list reloads it only when the last load is old enough. The load
// at 0 s is still fresh at 39 s and stale at 41 s, so the limit lies between the two.
void OrdersDialogTest::onlineLoadGuard()
{
    TestClock clock;
    prepare();
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders",
        FakeReply::json(Json::array({onlineOrder(1, "sent", true)})));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    QCOMPARE(TestWait::waitFor(online.getCashierReceivedOnlineOrders(false), 10s), std::optional<QString>());
    // Counts requests that reached the backend, including the direct load above, which is why 1
    // means that the dialog sent none.
    const auto loads = [&] {
        return m_screen->backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders").size();
    };
    clock.advance(39s);
    openList(OrdersDialogType::onlineOrders);
    // Joins the provider's running tasks first; otherwise a count of 1 could just mean that the
    // request had not gone out yet.
    TestWait::waitFor(TaskScope::of(&online).join(), 5s);
    QCOMPARE(loads(), 1);
    QCOMPARE(shownNumbers(), QStringList {"W-1"});
    AppNavigationHandler::popPage();
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    clock.advance(2s);
    openList(OrdersDialogType::onlineOrders);
    QVERIFY(TestWait::waitUntil([&] { return loads() == 2; }, 5s));
    // The local kind never loads.
    AppNavigationHandler::popPage();
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    // Goes well past the limit, so a load would show up if the local list asked for one.
    clock.advance(60s);
    openList(OrdersDialogType::normalOrders);
    TestWait::waitFor(TaskScope::of(&online).join(), 5s);
    QCOMPARE(loads(), 2);
}

void OrdersDialogTest::screenshots()
{
    prepare();
    add({1, QStringLiteral("101"), false, false, 0});
    add({2, QStringLiteral("102"), true, false, std::nullopt, true});
    add({3, QStringLiteral("103"), false, true, 1});
    add({4, QStringLiteral("104"), true, false, std::nullopt, true, 7, 41});
    add({5, QStringLiteral("105"), false, false, 2});
    openList(OrdersDialogType::normalOrders);
    m_screen->screenshotBothLanguages(QStringLiteral("orders-dialog"), QStringLiteral("local"));
    AppNavigationHandler::popPage();
    QVERIFY(TestWait::waitUntil([&] { return m_dialog.isNull(); }, 5s));
    // No direct load here: opening the dialog fetches these orders itself, hence the wait for five
    // rows. Order 5 adds a delivery location through the overrides.
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders",
        FakeReply::json(Json::array({onlineOrder(1, "sent", true), onlineOrder(2, "processing", false),
            onlineOrder(3, "completed", true), onlineOrder(4, "canceled", true),
            onlineOrder(5, "pending", false,
                Json {{"delivery_location_latitude", 24.7}, {"delivery_location_longitude", 46.6}})})));
    openList(OrdersDialogType::onlineOrders);
    QVERIFY(TestWait::waitUntil([&] { return m_dialog->model()->rowCount() == 5; }, 10s));
    m_screen->screenshotBothLanguages(QStringLiteral("orders-dialog"), QStringLiteral("online"));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(OrdersDialogTest)
#include "tst_orders_dialog.moc"
