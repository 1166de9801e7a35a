/*
 * Drives the tables dialog by clicks and key presses and compares what it shows with what the
 * providers hold. A typical test calls prepare() to log in and load settings, seeds sections,
 * tables and orders in memory, opens the dialog as a map or as a picker, and then taps tiles and
 * buttons found by object name. Results are read back from tiles, badges, alerts and confirm
 * messages, and from TablesProvider and RestaurantOperationProvider. Much of the dialog's work
 * runs in coroutines, so outcomes that arrive later are waited for with a time limit instead of
 * being read at once.
 */
#include "../menu/menu_test_catalogue.h"

#include "../../../../data/providers/synchronization/raw_station_exchange.h"
#include "data/models/auth.h"
#include "data/models/online_order.h"
#include "data/models/restaurant_order_filter_builder.h"
#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/models/table.h"
#include "data/models/table_section.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/free_port.h"
#include "support/test_clock.h"
#include "views/screens/home/receipt/receipt_side_entries.h"
#include "views/screens/home/tables/division_button.h"
#include "views/screens/home/tables/new_table_shape.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/screens/home/tables/tables_grid.h"
#include "views/screens/home/tables/tables_logic.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// Starts pushDialog without waiting for it, since the test has to go on and click while the dialog
// is up. With dismissible false, a tap outside does not close the dialog.
void open(QWidget *dialog, bool dismissible = true)
{
    // The widget and the flag are passed as arguments, not captured: a coroutine copies its
    // parameters into its own frame, while captures would die with this temporary lambda.
    startDetached(
        [](QWidget *shown, bool tapOutsideCloses) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(shown, tapOutsideCloses);
        }(dialog, dismissible),
        QStringLiteral("showing the tables"));
    // Lets the pushed dialog get on screen before the caller looks for its tiles.
    ScreenFixture::settle();
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. Helpers therefore belong in the plain private section below; as slots
// without parameters they would be run as tests too.
class TablesDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void crowdingBadge_data();
    void crowdingBadge();
    void tileStates_data();
    void tileStates();
    void elapsedText_data();
    void elapsedText();
    void elapsedTimerTicks();
    void scrollsToTheChosenRow_data();
    void scrollsToTheChosenRow();
    void pickerSubmitAndEnter();
    void onlinePickerNeedsATable();
    void moveMode();
    void addOrderOnPaidTable_data();
    void addOrderOnPaidTable();
    void closeTheTable();
    void tableHeldByAnotherStation();
    void receiptSwitchToDineIn();
    void peerPostsItsTables();
    void screenshots();

private:
    // Called by the tests and not by init(), because peerPostsItsTables has to register its own
    // provider between the two.
    void prepare();
    void addSection(qint64 id, const QString &ar, const QString &en, int tables, qint64 firstTableId);
    std::shared_ptr<RestaurantOrderController> addOrder(
        qint64 orderId, qint64 tableId, bool paid, bool canceled = false, std::optional<QDateTime> at = {});
    TablesDialog *openMap();
    // Finds a tile by table id, not by the number printed on it: the first table of a section
    // starting at id 100 is table_100 and shows 1.
    NewTableShape *tile(qint64 tableId) const;
    void tap(qint64 tableId);
    // The dialog was closed by its own flow and is gone.
    bool closed(const QPointer<QWidget> &dialog) const;
    QString alertText(const QString &name) const;

    // Created in init() and ended in cleanup(), so it is set while a test body runs. The helpers
    // above reach widgets and providers through it and must not be used outside that span.
    std::unique_ptr<ScreenFixture> m_screen;
};

// Runs once for the whole class, before the first init().
void TablesDialogTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

// Runs before each test and again before each data row, so no row sees tables or orders left by
// another.
void TablesDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Alerts and toasts stay up for ten minutes, far longer than the 5 s and 10 s waits here, so
    // their text can't vanish before a test reads it.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    // Without an animation a tile has its final size right after a tap; tileStates compares
    // tileSide() with no wait.
    NamedPeriods::setOverride(QStringLiteral("tablesDialog.tileAnimation"), 0ms);
}

void TablesDialogTest::cleanup()
{
    // Ends the fixture with a 10 s limit, also after a failed test, because Qt Test runs cleanup()
    // either way.
    ScreenFixture::end(m_screen, 10s);
}

void TablesDialogTest::prepare()
{
    logIn(*m_screen);
    // The fake settings switch dine-in on.
    load(*m_screen, false, settings(Json {{"activate_dinein", true}}));
    m_screen->useUnsavedShift();
    // The page the map opens over, as the home screen is in the program.
    m_screen->pushBasePage(QStringLiteral("homePage"));
}

// A section with `tables` tables numbered 1.. and ids from firstTableId on.
void TablesDialogTest::addSection(
    qint64 id, const QString &ar, const QString &en, int tables, qint64 firstTableId)
{
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    auto section = std::make_shared<TableSection>();
    section->id = id;
    section->ar_name = ar;
    section->en_name = en;
    restaurant.appendToListForTest<TableSection>(section);
    for (int i = 0; i < tables; ++i) {
        auto table = std::make_shared<Table>();
        table->id = firstTableId + i;
        table->department_id = id;
        // The printed number starts at 1 in each section, so id 101 in a section starting at 100
        // is table 2.
        table->disk_no = i + 1;
        restaurant.appendToListForTest<Table>(table);
    }
    // Listeners are told once, after the whole section is in place, so none of them is notified
    // about a half-filled one.
    restaurant.notifyListeners();
}

// Puts an order on a table in memory. The controller goes to the operations provider and its id to
// the table's list in TablesProvider; both are filled so that an id on a table has an order behind
// it. Without a time the order is created now. The returned pointer is the one handed to the
// provider, so a test can watch that order change.
std::shared_ptr<RestaurantOrderController> TablesDialogTest::addOrder(
    qint64 orderId, qint64 tableId, bool paid, bool canceled, std::optional<QDateTime> at)
{
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    auto &tables = m_screen->context().read<TablesProvider>();
    RestaurantOrder row;
    row.id = orderId;
    row.is_paid = paid;
    row.is_canceled = canceled;
    row.table_id = tableId;
    row.create_at = at ? *at : TimeProvider::currentUTCMoment();
    auto order = std::make_shared<RestaurantOrderController>(row);
    operations.addShiftOrderForTest(order);
    // Works on a copy of the map and hands it back whole. Indexing with a table that has no entry
    // yet creates an empty list, so the first order of a table needs no special case.
    auto tableOrders = tables.tableOrders();
    tableOrders[tableId].append(orderId);
    tables.setTableOrdersForTest(tableOrders);
    tables.notifyListeners();
    return order;
}

// Opens the dialog in the form where tiles offer add, move and close. Both callbacks answer false
// and record nothing, so map tests judge by tiles, messages and provider state.
TablesDialog *TablesDialogTest::openMap()
{
    auto *dialog = TablesDialog::forShow(
        [](Table) -> QCoro::Task<bool> { co_return false; }, []() -> QCoro::Task<bool> { co_return false; });
    open(dialog, false);
    return dialog;
}

NewTableShape *TablesDialogTest::tile(qint64 tableId) const
{
    return m_screen->find<NewTableShape>(QStringLiteral("table_%1").arg(tableId));
}

// Clicks the middle of a tile and lets the screen settle. The tile must be visible, so its section
// has to be the selected one; otherwise the check fails with the table id as its message.
void TablesDialogTest::tap(qint64 tableId)
{
    NewTableShape *shape = tile(tableId);
    QVERIFY2(shape && shape->isVisible(), qPrintable(QString::number(tableId)));
    QTest::mouseClick(shape, Qt::LeftButton, {}, shape->rect().center());
    ScreenFixture::settle();
}

// A QPointer turns null when its widget is destroyed, so this waits for the dialog to be deleted,
// not just hidden. The pointer must be taken while the dialog still exists.
bool TablesDialogTest::closed(const QPointer<QWidget> &dialog) const
{
    return TestWait::waitUntil([&] { return dialog.isNull(); }, 5s);
}

QString TablesDialogTest::alertText(const QString &name) const
{
    auto *alert = m_screen->find<AlertBox>(name);
    // Gives an empty text when there is no such alert, so the caller's comparison fails with a
    // readable message instead of a crash on a null pointer.
    return alert ? alert->text() : QString();
}

void TablesDialogTest::crowdingBadge_data()
{
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("ownOccupied");
    QTest::addColumn<int>("otherOccupied");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");

    // The rows fix the badge by the share of occupied tables, counting this station's and other
    // stations' tables alike: 3 + 1 of 5 is 80 % and crowded, 1 of 2 is 50 % and less crowded, 2 +
    // 2 of 9 is about 44 % and not crowded.
    QTest::newRow("4 of 5") << 5 << 3 << 1 << "Crowded"
                            << "مزدحم";
    QTest::newRow("1 of 2") << 2 << 1 << 0 << "Less Crowded"
                            << "أقل إزدحاماً";
    QTest::newRow("4 of 9") << 9 << 2 << 2 << "Not crowded"
                            << "غير مزدحم";
    QTest::newRow("none of 3") << 3 << 0 << 0 << "Not crowded"
                               << "غير مزدحم";
    // With no tables there is no share to work out, and the badge text is expected to be empty in
    // both languages.
    QTest::newRow("no tables: no badge") << 0 << 0 << 0 << QString() << QString();
}

void TablesDialogTest::crowdingBadge()
{
    QFETCH(int, tables);
    QFETCH(int, ownOccupied);
    QFETCH(int, otherOccupied);
    QFETCH(QString, english);
    QFETCH(QString, arabic);

    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), tables, 100);
    for (int i = 0; i < ownOccupied; ++i) {
        // Own orders take the first ids and other stations the ones right after, so no table is
        // counted twice. For "4 of 5" that is 100 to 102 and then 103.
        addOrder(500 + i, 100 + i, false);
    }
    auto &service = m_screen->context().read<TablesProvider>();
    for (int i = 0; i < otherOccupied; ++i) {
        service.setTableOccupiedByOtherForTest(100 + ownOccupied + i, TimeProvider::currentUTCMoment());
    }
    openMap();
    auto *button = m_screen->find<DivisionButton>(QStringLiteral("tableSection_1"));
    QVERIFY(button && button->isVisible());
    // The fixture starts in Arabic, so tests that never set a language compare Arabic texts.
    QCOMPARE(button->badgeText(), arabic);
    QCOMPARE(button->name(), QStringLiteral("الصالة"));
    QVERIFY(button->isSelected());
    // The language changes while the dialog is open and the same button is read again, so its name
    // and badge must follow without reopening.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(button->badgeText(), english);
    QCOMPARE(button->name(), QStringLiteral("Hall"));
    // Five tiles fit in a row and a part-filled row counts as one: 9 tables give (9 + 4) / 5 = 2
    // rows, 5 give 1 and 0 give 0.
    QCOMPARE(
        m_screen->find<TablesDialog>(QStringLiteral("tablesDialog"))->grid()->rowCount(), (tables + 4) / 5);
}

void TablesDialogTest::tileStates_data()
{
    // Orders on table 101, as "p" paid, "u" unpaid, "c" cancelled.
    QTest::addColumn<QString>("orders");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("buttons");

    const QString add = QStringLiteral("tableAddOrder_101");
    const QString move = QStringLiteral("tableMoveOrder_101");
    const QString close = QStringLiteral("tableClose_101");
    QTest::newRow("free") << "" << int(TableStatus::free) << QStringList();
    QTest::newRow("paid") << "p" << int(TableStatus::occupiedAndPaid) << QStringList {add, move, close};
    // A table whose orders are all cancelled has nothing left to pay, so it counts as paid and
    // offers all three buttons.
    QTest::newRow("all cancelled") << "cc" << int(TableStatus::occupiedAndPaid)
                                   << QStringList {add, move, close};
    // One unpaid order is enough to make the table unpaid, and then its orders can only be moved:
    // adding and closing are not offered.
    QTest::newRow("paid and unpaid") << "pu" << int(TableStatus::occupiedAndNotPaid) << QStringList {move};
    // A mix differs from its parts: paid alone and cancelled alone both give the paid status, but
    // together they give the unpaid one.
    QTest::newRow("paid and cancelled") << "pc" << int(TableStatus::occupiedAndNotPaid) << QStringList {move};
}

void TablesDialogTest::tileStates()
{
    QFETCH(QString, orders);
    QFETCH(int, status);
    QFETCH(QStringList, buttons);

    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    for (int i = 0; i < orders.size(); ++i) {
        // Each letter becomes one order on table 101, with ids from 700 on. A "u" sets neither
        // flag.
        addOrder(700 + i, 101, orders.at(i) == QLatin1Char('p'), orders.at(i) == QLatin1Char('c'));
    }
    openMap();
    QCOMPARE(int(tile(101)->shape().status), status);
    // Id 101 is the second table of the section, hence the label 2.
    QCOMPARE(tile(101)->shape().label, QStringLiteral("2"));
    tap(101);
    QVERIFY(tile(101)->shape().isSelected);
    QStringList visible;
    // The names are tried in the same order as in the data rows, because the lists are compared
    // element by element.
    for (const QString &name : {QStringLiteral("tableAddOrder_101"), QStringLiteral("tableMoveOrder_101"),
             QStringLiteral("tableClose_101")}) {
        if (m_screen->isShown(name)) {
            visible << name;
        }
    }
    QCOMPARE(visible, buttons);
    QCOMPARE(tile(101)->tileSide(), NewTableShape::selectedSize());
    // Table 100 was not tapped and must keep the normal size, so only the chosen tile grows.
    QCOMPARE(tile(100)->tileSide(), NewTableShape::normalSize());
}

void TablesDialogTest::elapsedText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Hours appear only when there are some: 11109 s gives 03:05:09, while 3599 s gives 59:59 with
    // no hour part.
    QTest::newRow("3 h 5 min 9 s") << qint64(3 * 3600 + 5 * 60 + 9) << "03:05:09";
    QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << "59:59";
    // Whole days are dropped: 25 h is 90000 s, less 86400 s leaves 3600 s, shown as 01:00:00. For
    // the same reason 24 h and 5 s shows 00:05 in the next row.
    QTest::newRow("25 h") << qint64(25 * 3600) << "01:00:00";
    QTest::newRow("24 h 0 min 5 s") << qint64(24 * 3600 + 5) << "00:05";
    QTest::newRow("nothing yet") << qint64(0) << "00:00";
}

void TablesDialogTest::elapsedText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(tableTimerText(std::chrono::seconds(seconds)), std::optional<QString>(text));
    // A start that lies in the future gives no text at all, which is not the same as the 00:00
    // expected for zero seconds.
    QCOMPARE(tableTimerText(-1s), std::optional<QString>());
}

void TablesDialogTest::elapsedTimerTicks()
{
    // Time moves only by clock.advance() here, so the expected texts are exact and don't depend on
    // how fast the test runs.
    TestClock clock;
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    // One second short of 03:05:09, which the first tick then brings up.
    addOrder(800, 100, false, false, clock.now().addSecs(-(3 * 3600 + 5 * 60 + 8)));
    // Taken by another station two minutes ago.
    m_screen->context().read<TablesProvider>().setTableOccupiedByOtherForTest(101, clock.now().addSecs(-120));
    openMap();
    // The text is still empty right after opening; it is filled by the first tick.
    QCOMPARE(tile(100)->elapsedText(), QString());
    clock.advance(1s);
    ScreenFixture::settle();
    QCOMPARE(tile(100)->elapsedText(), QStringLiteral("03:05:09"));
    // Tables held by another station are timed as well: 120 s plus the one-second tick is 121 s,
    // shown as 02:01. The free table 102 stays without a text.
    QCOMPARE(tile(101)->elapsedText(), QStringLiteral("02:01"));
    QVERIFY(tile(101)->isBookedShown());
    QCOMPARE(tile(102)->elapsedText(), QString());
    clock.advance(1s);
    ScreenFixture::settle();
    QCOMPARE(tile(100)->elapsedText(), QStringLiteral("03:05:10"));
    QCOMPARE(int(tile(101)->shape().status), int(TableStatus::occupiedByDifferentUser));
}

void TablesDialogTest::scrollsToTheChosenRow_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("scrolls");
    // With five tiles to a row, index 10 is in row 10 / 5 = 2 and index 5 in row 1, counting rows
    // from 0.
    QTest::newRow("11th table, row 2") << 10 << true;
    QTest::newRow("6th table, row 1") << 5 << false;
}

void TablesDialogTest::scrollsToTheChosenRow()
{
    QFETCH(int, index);
    QFETCH(bool, scrolls);

    prepare();
    // Thirty tables make six rows, enough to overflow the view; the check on the scroll bar's
    // maximum below confirms that there is something to scroll.
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 30, 100);
    const auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // This form takes a section and a table that are chosen from the start. Tables were added in
    // id order, so at(index) is the table with id 100 + index.
    auto *dialog = TablesDialog::forNewOnlineOrder(
        [](TableSection, Table) -> QCoro::Task<bool> { co_return false; }, std::make_shared<OnlineOrder>(),
        *restaurant.tableSections().first(), *restaurant.tables().at(index));
    open(dialog);
    TablesGrid *grid = dialog->grid();
    QVERIFY(grid->verticalScrollBar()->maximum() > 0);
    if (scrolls) {
        QVERIFY(TestWait::waitUntil([&] { return grid->verticalScrollBar()->value() > 0; }, 5s));
        // The chosen row is brought to the top: two rows are scrolled away, so the bar stands at
        // twice the row height.
        QCOMPARE(grid->verticalScrollBar()->value(), 2 * grid->rowHeight());
        NewTableShape *chosen = tile(100 + index);
        // The tile's rectangle in viewport coordinates; contains() is true only if the whole tile
        // can be seen, not just a part of it.
        const QRect onScreen(chosen->mapTo(grid->viewport(), QPoint(0, 0)), chosen->size());
        QVERIFY(grid->viewport()->rect().contains(onScreen));
    } else {
        // Gives a scroll the chance to happen before the bar is checked, so that a late one is not
        // missed.
        ScreenFixture::settle();
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
    }
    QVERIFY(tile(100 + index)->shape().isSelected);
    QVERIFY(m_screen->isShown(QStringLiteral("tablesNext")));
}

void TablesDialogTest::pickerSubmitAndEnter()
{
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    addSection(2, QStringLiteral("الحديقة"), QStringLiteral("Garden"), 2, 200);
    // The results are held by shared pointers captured by value, so the test and the callbacks see
    // the same values and these live as long as either needs them. Changing *answer later changes
    // what the next submit returns.
    auto chosen = std::make_shared<QList<qint64>>();
    auto noTable = std::make_shared<int>(0);
    auto answer = std::make_shared<bool>(false);
    auto *dialog = TablesDialog::forNewOrder(
        [chosen, answer](Table table) -> QCoro::Task<bool> {
            chosen->append(table.id.value_or(-1));
            co_return *answer;
        },
        [noTable]() -> QCoro::Task<bool> {
            ++*noTable;
            co_return false;
        });
    // Taken before the dialog can close, so that closed() can later tell that it was destroyed.
    const QPointer<QWidget> guard(dialog);
    open(dialog);
    // With no table chosen, the bottom button offers to go on without one. A picker does not show
    // the move button of the map.
    QVERIFY(m_screen->isShown(QStringLiteral("tablesContinueWithoutTable")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tablesNext")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tableMoveOrder_100")));
    // Enter runs the bottom button: no table chosen yet.
    QTest::keyClick(m_screen->window().windowHandle(), Qt::Key_Return);
    ScreenFixture::settle();
    QCOMPARE(*noTable, 1);
    m_screen->clickWhenShown(QStringLiteral("tablesContinueWithoutTable"));
    // The key press and the click both reach the same callback, which makes two calls. It answers
    // false, so the dialog is still on top.
    QCOMPARE(*noTable, 2);
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));

    // The second section shows its own tables; the choice is cleared.
    tap(101);
    // Table 101 was chosen in the first section. Changing the section has to drop that choice, or
    // Next would submit a table that is no longer on screen.
    m_screen->clickWhenShown(QStringLiteral("tableSection_2"));
    QVERIFY(m_screen->find<DivisionButton>(QStringLiteral("tableSection_2"))->isSelected());
    QVERIFY(!dialog->selectedTable());
    QVERIFY(m_screen->isShown(QStringLiteral("table_201")));
    QVERIFY(!m_screen->isShown(QStringLiteral("table_101")));
    tap(201);
    QVERIFY(m_screen->isShown(QStringLiteral("tablesNext")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tablesContinueWithoutTable")));
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QCOMPARE(*chosen, QList<qint64> {201});
    // A callback answering false keeps the dialog open.
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    // Tapping the chosen table again clears the choice.
    tap(201);
    QVERIFY(m_screen->isShown(QStringLiteral("tablesContinueWithoutTable")));
    tap(200);
    *answer = true;
    // Key_Enter is the key on the number pad and Key_Return above is the main one; both must
    // submit.
    QTest::keyClick(m_screen->window().windowHandle(), Qt::Key_Enter);
    ScreenFixture::settle();
    // The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(*chosen, (QList<qint64> {201, 200}));
    QVERIFY(closed(guard));
    // Still 2: submitting with a table chosen never ran the callback for no table.
    QCOMPARE(*noTable, 2);
}

void TablesDialogTest::onlinePickerNeedsATable()
{
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    // Makes table 102 occupied by this station, to show below that the picker accepts it all the
    // same.
    addOrder(900, 102, false);
    auto chosen = std::make_shared<QList<std::pair<qint64, qint64>>>();
    auto *dialog = TablesDialog::forNewOnlineOrder(
        [chosen](TableSection section, Table table) -> QCoro::Task<bool> {
            chosen->append({section.id.value_or(-1), table.id.value_or(-1)});
            co_return true;
        },
        std::make_shared<OnlineOrder>(), std::nullopt, std::nullopt);
    const QPointer<QWidget> guard(dialog);
    open(dialog);
    QVERIFY(m_screen->isShown(QStringLiteral("tablesNext")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tablesContinueWithoutTable")));
    // Next is shown even without a choice, but pressing it neither runs the callback nor closes
    // the dialog.
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QVERIFY(chosen->isEmpty());
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    // An occupied table may be chosen.
    tap(102);
    QVERIFY(!m_screen->isShown(QStringLiteral("tableMoveOrder_102")));
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QCOMPARE(*chosen, (QList<std::pair<qint64, qint64>> {{1, 102}}));
    QVERIFY(closed(guard));
}

void TablesDialogTest::moveMode()
{
    prepare();
    m_screen->setLanguage(ScreenFixture::Language::english);
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 4, 100);
    // Kept to check at the end that this very order object got the new table id.
    auto moved = addOrder(901, 100, false);
    addOrder(902, 101, false);
    // Table 102 is held by another station only: it may receive the orders.
    auto &service = m_screen->context().read<TablesProvider>();
    service.setTableOccupiedByOtherForTest(102, TimeProvider::currentUTCMoment());
    openMap();
    tap(100);
    m_screen->clickWhenShown(QStringLiteral("tableMoveOrder_100"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    // The message uses the printed number, so table id 100 is table 1 here and id 102 is table 3
    // further down.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure of moving orders from table 1 to another table."));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    auto *dialog = m_screen->find<TablesDialog>(QStringLiteral("tablesDialog"));
    // The mode starts only after the confirm dialog has returned its answer, so it is waited for.
    QVERIFY(TestWait::waitUntil([&] { return dialog->movingFromTable().has_value(); }, 5s));
    // In move mode the next tap picks the target, so neither the move button nor a bottom button
    // is shown.
    QVERIFY(!m_screen->isShown(QStringLiteral("tableMoveOrder_100")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tablesNext")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tablesContinueWithoutTable")));
    m_screen->screenshotBothLanguages(QStringLiteral("tables"), QStringLiteral("move-mode"));

    // Onto a table with orders of this station: refused.
    tap(101);
    // The refusal comes as a toast and not as a question. Move mode goes on, and the next tap can
    // pick another target.
    QVERIFY(TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("toastText")); }, 5s));
    QCOMPARE(
        m_screen->find<QLabel>(QStringLiteral("toastText"))->text(), QStringLiteral("The table is occupied"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));

    // Onto the table held elsewhere: asked, then moved.
    tap(102);
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure of moving orders from table 1 to table 3."));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return !dialog->movingFromTable().has_value(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("successAlert")), QStringLiteral("Orders moved successfully"));
    QCOMPARE(service.tableOrders().value(102), QList<qint64> {901});
    // The source table's entry is gone altogether, not left behind as an empty list; contains()
    // would still find an empty one.
    QVERIFY(!service.tableOrders().contains(100));
    QCOMPARE(moved->restaurantOrder().table_id, std::optional<qint64>(102));
    QVERIFY(tile(102)->shape().isSelected);
    // The target was held by another station, but now that it carries an unpaid order of this one,
    // the status comes from that order.
    QCOMPARE(int(tile(102)->shape().status), int(TableStatus::occupiedAndNotPaid));
    QCOMPARE(int(tile(100)->shape().status), int(TableStatus::free));
    QVERIFY(m_screen->isShown(QStringLiteral("tableMoveOrder_102")));

    // Move mode left by tapping the source table again.
    m_screen->clickWhenShown(QStringLiteral("tableMoveOrder_102"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure of moving orders from table 3 to another table."));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return dialog->movingFromTable().has_value(); }, 5s));
    tap(102);
    QVERIFY(!dialog->movingFromTable());
    QCOMPARE(alertText(QStringLiteral("infoAlert")), QStringLiteral("The table moving has been cancelled"));
    // Leaving move mode must not touch the orders: 901 is still on table 102.
    QCOMPARE(service.tableOrders().value(102), QList<qint64> {901});
}

void TablesDialogTest::addOrderOnPaidTable_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("ordersOnTable");
    QTest::addColumn<bool>("created");

    // Keeping adds the new order beside the paid one, which makes 2. Closing first takes the paid
    // one off the table and leaves only the new one. Dismissing leaves the old one and creates
    // nothing.
    QTest::newRow("keep order") << "keep" << 2 << true;
    QTest::newRow("close table first") << "close" << 1 << true;
    QTest::newRow("dismissed") << "dismiss" << 1 << false;
}

void TablesDialogTest::addOrderOnPaidTable()
{
    QFETCH(QString, answer);
    QFETCH(int, ordersOnTable);
    QFETCH(bool, created);

    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    addOrder(903, 100, true);
    const QPointer<QWidget> dialog(openMap());
    tap(100);
    m_screen->clickWhenShown(QStringLiteral("tableAddOrder_100"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هذه الطاولة مستخدمة هل تريد غلق الطاولة ثم إضافة طلب جديد؟"));
    // The cancel button does not cancel here: it carries the text for keeping the order and goes
    // on to create the new one. Giving up is the separate confirmClose button.
    QCOMPARE(m_screen->find<QAbstractButton>(QStringLiteral("cancelButton"))->text(),
        QStringLiteral("إبقاء الطلب"));
    QCOMPARE(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton"))->text(),
        QStringLiteral("إغلاق الطاولة أولا"));
    if (answer == QLatin1String("keep")) {
        m_screen->clickWhenShown(QStringLiteral("cancelButton"));
    } else if (answer == QLatin1String("close")) {
        m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    } else {
        m_screen->clickWhenShown(QStringLiteral("confirmClose"));
    }
    if (created) {
        QVERIFY(closed(dialog));
    } else {
        QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    }
    // The order from addOrder() exists only in memory, so the rows read from the database are just
    // those made by the dialog: one or none.
    const QList<RestaurantOrder> rows = TestWait::waitFor(RestaurantOrder().select().toList(), 10s);
    QCOMPARE(rows.size(), created ? 1 : 0);
    auto &service = m_screen->context().read<TablesProvider>();
    QCOMPARE(int(service.ordersOnTable(100).size()), ordersOnTable);
    if (created) {
        QCOMPARE(rows.first().table_id, std::optional<qint64>(100));
        auto &operations = m_screen->context().read<RestaurantOperationProvider>();
        // The new order must also have become the active one, with the same id as the stored row.
        QVERIFY(operations.activeOrder());
        QCOMPARE(operations.activeOrder()->restaurantOrder().id, rows.first().id);
    }
}

void TablesDialogTest::closeTheTable()
{
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    auto order = addOrder(904, 100, true);
    openMap();
    tap(100);
    m_screen->clickWhenShown(QStringLiteral("tableClose_100"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من اغلاق الطاولة؟"));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    auto &service = m_screen->context().read<TablesProvider>();
    // Closing removes the table's entry from the map, which is what turns the tile back to free.
    QVERIFY(TestWait::waitUntil([&] { return !service.tableOrders().contains(100); }, 5s));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    QCOMPARE(int(tile(100)->shape().status), int(TableStatus::free));
    // The order itself stays open.
    QVERIFY(m_screen->context().read<RestaurantOperationProvider>().shiftOrders().contains(order));
}

void TablesDialogTest::tableHeldByAnotherStation()
{
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    openMap();
    // The starting state is checked first, so the change below is known to come from the other
    // station's hold.
    QCOMPARE(int(tile(101)->shape().status), int(TableStatus::free));
    auto &service = m_screen->context().read<TablesProvider>();
    service.setTableOccupiedByOtherForTest(101, TimeProvider::currentUTCMoment());
    // The map is already open, so it has to be told about the change before the tile can repaint.
    service.notifyListeners();
    ScreenFixture::settle();
    QCOMPARE(int(tile(101)->shape().status), int(TableStatus::occupiedByDifferentUser));
    QVERIFY(tile(101)->isBookedShown());
    // One table of three is taken, about 33 %, which is still below the crowded levels in
    // crowdingBadge_data.
    QCOMPARE(m_screen->find<DivisionButton>(QStringLiteral("tableSection_1"))->badgeText(),
        QStringLiteral("غير مزدحم"));
    tap(101);
    // Held elsewhere, no order of this station: no buttons.
    QVERIFY(!m_screen->isShown(QStringLiteral("tableMoveOrder_101")));
    QVERIFY(!m_screen->isShown(QStringLiteral("tableAddOrder_101")));
}

void TablesDialogTest::receiptSwitchToDineIn()
{
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    addOrder(905, 101, false);
    auto &service = m_screen->context().read<TablesProvider>();
    service.setTableOccupiedByOtherForTest(102, TimeProvider::currentUTCMoment());
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    // An empty optional means that no error text came back. The order starts as takeaway, which is
    // what the table choice at the end has to undo.
    QCOMPARE(TestWait::waitFor(
                 operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt), 10s),
        std::optional<QString>());
    const auto order = operations.activeOrder();
    QVERIFY(order && order->restaurantOrder().is_take_out.value_or(false));
    // Opens the picker through the receipt's own entry, so the refusal and the question below come
    // from the program and not from callbacks written in this test.
    ReceiptSideEntries::openTablePicker(order);
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    // The dialog is not created here, so the pointer is taken from the page on top once it is
    // known to be the picker.
    const QPointer<QWidget> dialog(m_screen->topPage());
    // A table with an order of this station: refused, the picker stays.
    tap(101);
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("الطاولة مشغولة"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    // Held by another station: asked first; refusing keeps the picker.
    tap(102);
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هذه الطاولة محجوزة من مستخدم اخر, هل أنت متأكد من الاستمرار؟"));
    m_screen->clickWhenShown(QStringLiteral("cancelButton"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    // Table 102 is still chosen after the refusal, so Next asks again without another tap.
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(closed(dialog));
    QVERIFY(TestWait::waitUntil(
        [&] { return service.tableOrders().value(102).contains(order->restaurantOrder().id.value_or(-1)); },
        5s));
    // Taking a table sets its id on the order and clears the takeaway flag; a dine-in order needs
    // both.
    QCOMPARE(order->restaurantOrder().table_id, std::optional<qint64>(102));
    QVERIFY(!order->restaurantOrder().is_take_out.value_or(false));
}

// Sends a real HTTP request to this station's synchronization server and checks that the open map
// shows the table as taken by the peer.
void TablesDialogTest::peerPostsItsTables()
{
    // This station's network on a loopback address and a port of its own.
    const QString ownAddress = QStringLiteral("127.0.76.11");
    const quint16 port = freeLoopbackPort({QHostAddress(ownAddress)});
    // A port of 0 means that no free one was found.
    QVERIFY(port != 0);
    // Stands in for the stored preferences. The lambdas share it through the pointer, so loadItem
    // sees what saveItem wrote, and it lives as long as a copy of the environment does. The app id
    // here differs from the sender's below; that difference is what makes the table someone
    // else's.
    auto preferences = std::make_shared<QHash<QString, QString>>();
    preferences->insert(LocalSynchronizationProvider::uniqueAppIdItem(), QStringLiteral("station-a"));
    LocalSynchronizationEnvironment environment;
    environment.port = port;
    environment.wifiIpv4 = [ownAddress]() -> std::optional<QString> { return ownAddress; };
    environment.loadItem = [preferences](QString name) -> QCoro::Task<std::optional<QString>> {
        co_return preferences->contains(name) ? std::optional<QString>(preferences->value(name))
                                              : std::nullopt;
    };
    environment.saveItem = [preferences](QString value, QString name) -> QCoro::Task<void> {
        preferences->insert(name, value);
        co_return;
    };
    environment.deleteItem = [preferences](QString name) -> QCoro::Task<void> {
        preferences->remove(name);
        co_return;
    };
    environment.deviceIdentifier = []() -> QCoro::Task<std::optional<QString>> { co_return QString(); };
    // No session, shift or restaurant settings are given to this provider: the tables message has
    // to work without them.
    environment.session = [] { return std::optional<Auth>(); };
    environment.currentShift = [] { return std::optional<Shift>(); };
    environment.restaurantSettings = [] { return std::shared_ptr<const RestaurantSettings>(); };
    environment.applicationKey = [](QString) -> std::optional<QString> { return std::nullopt; };
    environment.appInForeground = [] { return false; };
    // Must come before the provider is first read, so that the one created uses this environment.
    // The environment is captured by value and outlives this function's local.
    m_screen->registry().add<LocalSynchronizationProvider>(
        [environment] { return std::make_unique<LocalSynchronizationProvider>(environment); });
    prepare();
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 3, 100);
    // The server has to be listening before the request is sent.
    TestWait::waitFor(m_screen->context().read<LocalSynchronizationProvider>().init(), 10s);
    openMap();
    QCOMPARE(int(tile(101)->shape().status), int(TableStatus::free));

    // The peer tells which tables it holds.
    const QByteArray body = R"({"station-b": [{"appId": "station-b", "tableId": "101",
        "occupyTime": "2026-01-01T07:55:00.000Z"}]})";
    // Content-Length is taken from the body itself, so the JSON can be edited without counting
    // bytes. The blank line ends the headers, and Connection: close asks for the connection to end
    // after the reply.
    const QByteArray request = "POST /tables HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                               "Content-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const auto reply = RawStationExchange::rawExchange(QHostAddress(ownAddress), port, request, {}, 5s);
    QCOMPARE(reply.status, 200);
    // A 200 reply only says that the request was accepted; the tile may change a little later, so
    // it is waited for.
    QVERIFY(TestWait::waitUntil(
        [&] { return tile(101)->shape().status == TableStatus::occupiedByDifferentUser; }, 5s));
    QVERIFY(tile(101)->isBookedShown());
    // The Z in occupyTime means UTC, so 07:55 is compared as UTC and not as local time.
    QCOMPARE(tile(101)->shape().occupiedAt,
        std::optional<QDateTime>(QDateTime(QDate(2026, 1, 1), QTime(7, 55), Qt::UTC)));
    QCOMPARE(m_screen->find<DivisionButton>(QStringLiteral("tableSection_1"))->badgeText(),
        QStringLiteral("غير مزدحم"));
}

void TablesDialogTest::screenshots()
{
    TestClock clock;
    prepare();
    // The four sections give the four badge cases in one picture: Hall has 3 of 12 tables taken,
    // Garden 4 of 5, Roof 1 of 2, and VIP has no tables and so no badge.
    addSection(1, QStringLiteral("الصالة"), QStringLiteral("Hall"), 12, 100);
    addSection(2, QStringLiteral("الحديقة"), QStringLiteral("Garden"), 5, 200);
    addSection(3, QStringLiteral("السطح"), QStringLiteral("Roof"), 2, 300);
    addSection(4, QStringLiteral("كبار الزوار"), QStringLiteral("VIP"), 0, 400);
    // 3725 s is 1 h 2 min 5 s; after the one-second tick below the tile shows 01:02:06.
    addOrder(950, 100, true, false, clock.now().addSecs(-3725));
    addOrder(951, 102, false, false, clock.now().addSecs(-610));
    // A second, paid order on table 102 beside the unpaid one, so the tile stays unpaid.
    addOrder(952, 102, true, false, clock.now().addSecs(-300));
    for (int i = 0; i < 4; ++i) {
        addOrder(960 + i, 200 + i, false, false, clock.now().addSecs(-60 * (i + 1)));
    }
    addOrder(970, 300, false, false, clock.now().addSecs(-42));
    m_screen->context().read<TablesProvider>().setTableOccupiedByOtherForTest(
        104, clock.now().addSecs(-1500));
    openMap();
    // Elapsed times are empty until the first tick, so the clock moves on before the first
    // picture.
    clock.advance(1s);
    ScreenFixture::settle();
    m_screen->screenshotBothLanguages(QStringLiteral("tables"), QStringLiteral("map"));
    tap(100);
    m_screen->screenshotBothLanguages(QStringLiteral("tables"), QStringLiteral("chosen-paid"));
    tap(104);
    m_screen->screenshotBothLanguages(QStringLiteral("tables"), QStringLiteral("chosen-booked"));
}

// Supplies main() for this test program. The moc file is included below it because a class with
// Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TablesDialogTest)
#include "tst_tables_dialog.moc"
