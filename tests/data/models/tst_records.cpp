/*
 * Saves, reads, converts and deletes point-of-sale records through their classes, then checks the
 * outcome, often with plain SQL that goes past the record layer. Tests run against the database
 * opened between init() and cleanup(), which bracket each test with a new TempDataFolder and
 * closed connections. Asynchronous calls go through await(), so a test reads top to bottom. The
 * delete tests share one path: makeOrderTree() writes an order with its dependents, OrderTree
 * keeps their ids, rowsOf() turns the ids into table and id pairs, and mark() tells whether a row
 * is live, marked or gone. Parents must be saved before children, because a child needs its
 * parent's generated id.
 */
#include "data/models/api_report_record.h"
#include "data/models/drawer_record.h"
#include "data/models/my_db_model.h"
#include "data/models/near_pay_payment.h"
#include "data/models/order_dining_type.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_item.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"
#include "orm/norvane_connection_registry.h"
#include "orm/norvane_log.h"
#include "orm/norvane_provider.h"
#include "orm/record_schema.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QMutex>
#include <QTest>

#include <cmath>

namespace {
// Holds the calling test until the coroutine has finished and hands back its result. The task is
// taken by value and moved on, because a QCoro task can't be copied; callers pass the temporary
// straight from the call.
template<typename T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task));
}

// Builds a provider on a new MyDbModel at each call, so no helper keeps one between statements or
// beyond the test that used it.
NorvaneProvider database()
{
    return NorvaneProvider(std::make_shared<MyDbModel>());
}

// The raw value of one column of one row.
QVariant stored(const QString &table, qint64 id, const QString &column)
{
    // Table and column names can't be bound as SQL parameters, so they are joined into the text
    // and must be names fixed in the tests. The id is bound.
    const RowList rows = await(database().execDataTable(QStringLiteral("SELECT ") + column
            + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE id = ?"),
        {QVariant(id)}));
    // A missing row gives the text "<no row>" rather than an empty value, since an empty value is
    // what a NULL column gives. A test that expects NULL therefore fails when the row was not
    // written.
    return rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : rows.first().valueAt(0);
}

// isDeleted of a row: 0, 1, or -1 when the row is gone.
int mark(const QString &table, qint64 id)
{
    // The type of the value carries the answer here: text can only be the "<no row>" answer as
    // long as isDeleted holds a number.
    const QVariant value = stored(table, id, QStringLiteral("isDeleted"));
    // A NULL mark converts to 0 and so counts as not marked.
    return value.typeId() == QMetaType::QString ? -1 : value.toInt();
}

// Saves a record that a test needs as groundwork and returns its id. The record is taken by
// reference because save() also writes the new id into it, so a later save() of the same object
// updates the row.
template<typename R> qint64 saved(R &record)
{
    const std::optional<qint64> id = await(record.save());
    // save() reports failure with an empty optional. Throwing stops the test at once; QVERIFY
    // leaves by a plain return, which doesn't fit a function that returns a value, and would let
    // the caller carry on.
    if (!id) {
        throw std::runtime_error("save failed");
    }
    return *id;
}

// Every kind of child row of one order.
struct OrderTree
{
    // Zero stands for "not saved yet". makeOrderTree() fills all the ids.
    qint64 order = 0;
    // A line tied to the order alone, not to the kitchen batch. It owns option and lineUpdate, so
    // it shows what must survive when only the batch is deleted.
    qint64 line = 0;
    qint64 option = 0;
    qint64 lineUpdate = 0;
    qint64 batch = 0;
    // A line tied to both the order and the batch, so two paths lead to it.
    qint64 batchLine = 0;
    qint64 payment = 0;
    qint64 outside = 0;
    qint64 coupon = 0;
    qint64 returnOrder = 0;
    // Belongs to returnOrder and not directly to the order, so a cascade has to go through the
    // return to find it.
    qint64 returnPayment = 0;
    // Has two parents: the line batchLine and the return returnOrder.
    qint64 returnUpdate = 0;
    qint64 deposit = 0;
    // Belongs to the deposit alone, two steps away from the order.
    qint64 depositPayment = 0;
    qint64 depositItem = 0;
};

// Writes one order with dependents at every depth the cascades must reach, such as order to line
// to option, or order to deposit to deposit payment. The given shift id goes into the order and
// the deposit, which makes the whole tree reachable from that shift as well. None of the rows is
// marked as deleted.
OrderTree makeOrderTree(qint64 shiftId)
{
    OrderTree t;
    RestaurantOrder order;
    order.shiftId = shiftId;
    order.uuid = QStringLiteral("order-uuid");
    t.order = saved(order);

    // The batch is saved ahead of the lines because batchLine needs its id.
    RestaurantOrderKitchenOperation batch;
    batch.restaurantOrderId = t.order;
    batch.uuid = QStringLiteral("batch");
    t.batch = saved(batch);

    RestaurantOrderItem line;
    line.restaurantOrderId = t.order;
    line.product_id = 10;
    t.line = saved(line);
    // Order and batch are both set, so this row is found under the order's lines and again under
    // the batch's lines. The preload test compares the two finds.
    RestaurantOrderItem batchLine;
    batchLine.restaurantOrderId = t.order;
    batchLine.restaurantOrderKitchenOperationId = t.batch;
    batchLine.product_id = 11;
    batchLine.quantity = 3;
    t.batchLine = saved(batchLine);

    RestaurantOrderItemSupplementaryOption option;
    option.restaurantOrderItemId = t.line;
    option.price = 2.5;
    t.option = saved(option);

    // No return is set here, so the update hangs on its line alone, unlike returnUpdate below.
    RestaurantOrderItemReturn lineUpdate;
    lineUpdate.restaurantOrderItemId = t.line;
    lineUpdate.quantity = 2;
    t.lineUpdate = saved(lineUpdate);

    RestaurantOrderPayment payment;
    payment.restaurantOrderId = t.order;
    payment.price = 37.5;
    t.payment = saved(payment);
    RestaurantOrderPaymentOutSideSource outside;
    outside.restaurantOrderId = t.order;
    outside.price = 5;
    t.outside = saved(outside);
    RestaurantOrderCoupon coupon;
    coupon.restaurantOrderId = t.order;
    coupon.coupon_code = QStringLiteral("SAVE");
    t.coupon = saved(coupon);

    RestaurantOrderReturn returnOrder;
    returnOrder.restaurantOrderId = t.order;
    t.returnOrder = saved(returnOrder);
    // The order id is left empty on purpose of the structure: three payment rows exist in the
    // tree, yet only one is the order's own. The preload test counts on this when it expects one
    // payment on the order, one on the return and one on the deposit.
    RestaurantOrderPayment returnPayment;
    returnPayment.restaurantOrderReturnId = t.returnOrder;
    returnPayment.price = 4;
    t.returnPayment = saved(returnPayment);
    // Tied to batchLine as well as to the return, so deleting the kitchen batch takes this row
    // along through its line.
    RestaurantOrderItemReturn returnUpdate;
    returnUpdate.restaurantOrderItemId = t.batchLine;
    returnUpdate.restaurantOrderReturnId = t.returnOrder;
    returnUpdate.quantity = -1;
    t.returnUpdate = saved(returnUpdate);

    // A deposit can't be saved without a shift, which depositWithoutShiftIsRefused() shows, so
    // shiftId is set next to the order id.
    OrderInsurance deposit;
    deposit.shiftId = shiftId;
    deposit.restaurantOrderId = t.order;
    deposit.insurance_number = QStringLiteral("D-1");
    deposit.customer_name = QStringLiteral("Sara");
    deposit.customer_phone_number = QStringLiteral("0500000000");
    deposit.amount = 20;
    deposit.create_at = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    t.deposit = saved(deposit);
    // Linked by the deposit's id only; neither the order nor a return is named.
    RestaurantOrderPayment depositPayment;
    depositPayment.orderInsuranceId = t.deposit;
    depositPayment.price = 20;
    t.depositPayment = saved(depositPayment);
    OrderInsuranceItem depositItem;
    depositItem.orderInsuranceId = t.deposit;
    depositItem.pot_id = 3;
    depositItem.quantity = 2;
    t.depositItem = saved(depositItem);
    return t;
}

// Lists the 14 dependents of the tree by table and id. The order itself is left out because its
// outcome can differ from theirs: after a second delete the order is gone while these rows stay
// marked. An id added to OrderTree has to be added here too, or the cascade tests don't look at
// it.
QList<std::pair<QString, qint64>> rowsOf(const OrderTree &t)
{
    return {{QStringLiteral("restaurantOrderItem"), t.line},
        {QStringLiteral("restaurantOrderItem"), t.batchLine},
        {QStringLiteral("restaurantOrderItemSupplementaryOption"), t.option},
        {QStringLiteral("restaurantOrderItemReturn"), t.lineUpdate},
        {QStringLiteral("restaurantOrderItemReturn"), t.returnUpdate},
        {QStringLiteral("restaurantOrderKitchenOperation"), t.batch},
        {QStringLiteral("restaurantOrderPayment"), t.payment},
        {QStringLiteral("restaurantOrderPayment"), t.returnPayment},
        {QStringLiteral("restaurantOrderPayment"), t.depositPayment},
        {QStringLiteral("restaurantOrderPaymentOutSideSource"), t.outside},
        {QStringLiteral("restaurantOrderCoupon"), t.coupon},
        {QStringLiteral("restaurantOrderReturn"), t.returnOrder},
        {QStringLiteral("orderInsurance"), t.deposit}, {QStringLiteral("orderInsuranceItem"), t.depositItem}};
}

// Collects the log lines written while the object lives, so a test creates it before the call
// whose messages it wants. The listener holds a pointer to this object, which is why it is
// registered in the constructor and taken away in the destructor.
class LogLines
{
public:
    LogLines()
    {
        NorvaneLog::setListener([this](const QString &line) {
            // The lock lets lines arrive from a thread other than the one that reads them in
            // lines().
            QMutexLocker lock(&m_mutex);
            m_lines.append(line);
        });
    }
    // The listener is cleared in the destructor's body, which runs before the members are
    // destroyed, so no later log line is sent to a dead mutex or list.
    ~LogLines() { NorvaneLog::setListener({}); }
    QStringList lines()
    {
        // The list is copied while the lock is still held. The caller gets a snapshot that later
        // log lines don't change.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    // Guards m_lines in both the listener and lines().
    QMutex m_mutex;
    QStringList m_lines;
};
} // namespace

// Each private slot is run by Qt Test as a test, except init() and cleanup(), which run around
// every test, and the slots ending in _data, which supply rows to the slot of the same name. The
// bracket applies to each data row as well, so rows don't see what other rows saved.
class TestRecords : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that its lifetime is one test and not that of the whole test object.
    std::unique_ptr<TempDataFolder> m_folder;

private slots:
    void init() { m_folder = std::make_unique<TempDataFolder>(); }
    void cleanup()
    {
        // Connections are closed while the folder object still exists. In the reverse order the
        // registry would hold open connections past the folder's end, and the next test could meet
        // them.
        NorvaneConnectionRegistry::instance().closeAll();
        m_folder.reset();
    }

    // The counts leave out id and isDeleted, which toMap() adds around the columns. Shift shows
    // this: 12 columns here, 14 keys in toMapForms(). A new member therefore changes the count
    // here by one.
    void everyRecordMatchesItsTable()
    {
        // Building a schema checks each member against the table's column, in order.
        QCOMPARE(Shift::schema().columns.size(), 12);
        QCOMPARE(Withdrawal::schema().columns.size(), 8);
        QCOMPARE(RestaurantOrder::schema().columns.size(), 40);
        QCOMPARE(RestaurantOrderItem::schema().columns.size(), 18);
        QCOMPARE(RestaurantOrderItemSupplementaryOption::schema().columns.size(), 7);
        QCOMPARE(RestaurantOrderPayment::schema().columns.size(), 11);
        QCOMPARE(RestaurantOrderPaymentOutSideSource::schema().columns.size(), 4);
        QCOMPARE(RestaurantOrderCoupon::schema().columns.size(), 6);
        QCOMPARE(RestaurantOrderReturn::schema().columns.size(), 9);
        QCOMPARE(RestaurantOrderItemReturn::schema().columns.size(), 6);
        QCOMPARE(RestaurantOrderKitchenOperation::schema().columns.size(), 4);
        QCOMPARE(DrawerRecord::schema().columns.size(), 5);
        QCOMPARE(OrderInsurance::schema().columns.size(), 11);
        QCOMPARE(OrderInsuranceItem::schema().columns.size(), 3);
        QCOMPARE(OrderInsuranceRefund::schema().columns.size(), 11);
        // The four are transaction_uuid, customer_reference_number, shift_server_id and amount, as
        // the JSON text in toMapForms() shows.
        QCOMPARE(NearPayPayment::schema().columns.size(), 4);
        QCOMPARE(ApiReportRecord::schema().columns.size(), 8);
        // The seven match the child lists that preloadFillsEveryChildList() checks on an order.
        // The shift an order belongs to is a parent and doesn't count.
        QCOMPARE(RestaurantOrder::schema().children.size(), 7);
        QCOMPARE(Shift::schema().children.size(), 5);
    }

    // Each row names a column of RestaurantOrder, the value put into the map and the value the
    // record must hold afterwards. The rows are grouped by the kind of column, since the
    // conversion rules depend on the member's type and not on the type of the input.
    void fromMapConversions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected");
        // Plays two parts: as input it means the key is left out of the map, as expected value it
        // means the field ends up empty.
        const QVariant none;
        QTest::newRow("truth: text true") << "is_paid" << QVariant(QStringLiteral("true")) << QVariant(true);
        QTest::newRow("truth: text 1") << "is_paid" << QVariant(QStringLiteral("1")) << QVariant(true);
        QTest::newRow("truth: integer 1") << "is_paid" << QVariant(1) << QVariant(true);
        QTest::newRow("truth: true") << "is_paid" << QVariant(true) << QVariant(true);
        // Truth columns take exactly true, 1, "true" and "1" among the values tried here. Other
        // spellings and numbers read as false and not as empty, so a value of 2 doesn't count as
        // paid.
        QTest::newRow("truth: text TRUE") << "is_paid" << QVariant(QStringLiteral("TRUE")) << QVariant(false);
        QTest::newRow("truth: text yes") << "is_paid" << QVariant(QStringLiteral("yes")) << QVariant(false);
        QTest::newRow("truth: integer 2") << "is_paid" << QVariant(2) << QVariant(false);
        QTest::newRow("truth: text 0") << "is_paid" << QVariant(QStringLiteral("0")) << QVariant(false);
        // A missing key leaves the member at its starting value, which is false here. The foreign
        // key further down starts out empty and so stays empty.
        QTest::newRow("truth: missing keeps the default") << "is_paid" << none << QVariant(false);
        QTest::newRow("integer: 12 with spaces")
            << "table_id" << QVariant(QStringLiteral(" 12 ")) << QVariant(qlonglong(12));
        // The 0x prefix is understood: 1F is 1 * 16 + 15 = 31.
        QTest::newRow("integer: hexadecimal")
            << "table_id" << QVariant(QStringLiteral("0x1F")) << QVariant(qlonglong(31));
        QTest::newRow("integer: negative")
            << "table_id" << QVariant(QStringLiteral("-7")) << QVariant(qlonglong(-7));
        // A real is refused even when it is whole, so 2.0 gives an empty field and not 2. The text
        // "2.0" is treated alike.
        QTest::newRow("integer: a real") << "table_id" << QVariant(2.0) << none;
        QTest::newRow("integer: text of a real") << "table_id" << QVariant(QStringLiteral("2.0")) << none;
        QTest::newRow("integer: word") << "table_id" << QVariant(QStringLiteral("abc")) << none;
        QTest::newRow("foreign key: missing") << "shiftId" << none << none;
        QTest::newRow("foreign key: text")
            << "shiftId" << QVariant(QStringLiteral("5")) << QVariant(qlonglong(5));
        QTest::newRow("real: text") << "delivery_fees" << QVariant(QStringLiteral(" 2.5 ")) << QVariant(2.5);
        QTest::newRow("real: integer") << "delivery_fees" << QVariant(3) << QVariant(3.0);
        QTest::newRow("real: exponent")
            << "delivery_fees" << QVariant(QStringLiteral("1e3")) << QVariant(1000.0);
        QTest::newRow("real: -Infinity") << "delivery_fees" << QVariant(QStringLiteral("-Infinity"))
                                         << QVariant(-std::numeric_limits<double>::infinity());
        // Text that isn't a number empties the field, whereas a missing key in the next row keeps
        // the default 0.0. Callers can tell the two apart.
        QTest::newRow("real: word") << "delivery_fees" << QVariant(QStringLiteral("free")) << none;
        QTest::newRow("real: missing keeps the default") << "delivery_fees" << none << QVariant(0.0);
        QTest::newRow("text: a number") << "notes" << QVariant(5) << QVariant(QStringLiteral("5"));
        // The decimal part is kept in the text even when it is zero, so a real 2.0 doesn't turn
        // into the same text as the integer 2.
        QTest::newRow("text: a real") << "notes" << QVariant(2.0) << QVariant(QStringLiteral("2.0"));
        // The number counts milliseconds since 1970 in UTC. The last three digits, 123, are the
        // milliseconds, and the seconds before them give 13:45:10 on that day.
        QTest::newRow("date: milliseconds")
            << "create_at" << QVariant(qlonglong(1714571110123))
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10, 123), Qt::UTC));
        // QDateTime holds milliseconds, so the six digits .123456 end as .123.
        QTest::newRow("date: ISO with Z")
            << "create_at" << QVariant(QStringLiteral("2024-05-01T13:45:10.123456Z"))
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10, 123), Qt::UTC));
        // The offset is applied and the result is held as UTC: 16:45:10 at +03:00 is 13:45:10. A
        // space in place of the T is accepted.
        QTest::newRow("date: ISO with offset")
            << "create_at" << QVariant(QStringLiteral("2024-05-01 16:45:10+03:00"))
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10), Qt::UTC));
        // Text without a zone is taken as local time, and missing seconds count as zero. The time
        // spec check in the test below tells this from the UTC rows.
        QTest::newRow("date: ISO without zone")
            << "create_at" << QVariant(QStringLiteral("2024-05-01T13:45"))
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45), Qt::LocalTime));
        QTest::newRow("date: date alone")
            << "create_at" << QVariant(QStringLiteral("2024-05-01"))
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime));
        QTest::newRow("date: word") << "create_at" << QVariant(QStringLiteral("yesterday")) << none;
        // The value fits a 64-bit integer but lies beyond the date range the records accept, so
        // the field is empty. The corrupt date test uses the same number.
        QTest::newRow("date: beyond the range")
            << "create_at" << QVariant(qlonglong(9'000'000'000'000'000)) << none;
    }
    void fromMapConversions()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        // The id is given as text although the member is an integer, so each row also checks that
        // the key is converted.
        RowMap map({QStringLiteral("id")}, {QStringLiteral("1")});
        // An invalid input is not inserted at all. This tests an absent key, which is a different
        // case from a key holding null.
        if (input.isValid()) {
            map.insert(column, input);
        }
        const RestaurantOrder order = RestaurantOrder::fromMap(map);
        QCOMPARE(order.id, std::optional<qint64>(1));
        // The map has no isDeleted entry, and the record notes that by leaving softDeleteMode off.
        QVERIFY(!order.softDeleteMode);
        // Reading the result back through toMap() lets one test reach any column by its name.
        const QVariant actual = order.toMap().value(column);
        // Two QDateTime values are equal when they name the same moment, whatever their time spec.
        // On a machine set to UTC, local and UTC midnight would compare equal, so the spec is
        // checked on its own.
        if (expected.typeId() == QMetaType::QDateTime) {
            QCOMPARE(actual.toDateTime(), expected.toDateTime());
            QCOMPARE(actual.toDateTime().timeSpec(), expected.toDateTime().timeSpec());
        } else {
            QCOMPARE(actual, expected);
        }
    }

    // The delete mark follows a narrower rule than the truth columns above. The text "1" makes
    // is_paid true but leaves isDeleted false, and a missing mark stays empty and does not become
    // false, which gives three states.
    void softDeleteMarkIsReadStrictly()
    {
        auto read = [](const QVariant &value) {
            RowMap map({QStringLiteral("id")}, {1});
            if (value.isValid()) {
                map.insert(QStringLiteral("isDeleted"), value);
            }
            return Shift::fromMap(map).isDeleted;
        };
        QCOMPARE(read(QVariant(1)), std::optional<bool>(true));
        QCOMPARE(read(QVariant(true)), std::optional<bool>(true));
        QCOMPARE(read(QVariant(QStringLiteral("1"))), std::optional<bool>(false));
        QCOMPARE(read(QVariant(0)), std::optional<bool>(false));
        QCOMPARE(read(QVariant()), std::optional<bool>());
        // A record read without a mark writes none back, so toMap() doesn't invent a value for a
        // column the row didn't have. A newly made Shift, in contrast, has the key with false.
        QVERIFY(!Shift::fromMap(RowMap({QStringLiteral("id")}, {1})).toMap().contains(u"isDeleted"));
    }

    void oneCorruptDateDoesNotAbortARead()
    {
        // Listens before the read, because the warning is logged while the rows are converted.
        LogLines log;
        Shift good;
        good.uuid = QStringLiteral("good");
        good.start_at = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        const qint64 goodId = saved(good);
        Shift bad;
        bad.uuid = QStringLiteral("bad");
        const qint64 badId = saved(bad);
        // Plain SQL puts the number into the column directly; start_at itself is a date member and
        // can't be assigned such a number.
        await(database().execSQL(QStringLiteral("UPDATE shift SET start_at = ? WHERE id = ?"),
            {QVariant(qlonglong(9'000'000'000'000'000)), QVariant(badId)}));
        const QList<Shift> shifts = await(Shift().select().toList());
        QCOMPARE(shifts.size(), 2);
        QCOMPARE(shifts.at(0).id, std::optional<qint64>(goodId));
        QCOMPARE(shifts.at(0).start_at, good.start_at);
        // Only the one bad field is lost. The other fields of the same row, such as its uuid
        // below, and the other row are read as usual.
        QCOMPARE(shifts.at(1).start_at, std::optional<QDateTime>());
        QCOMPARE(shifts.at(1).uuid, std::optional<QString>(QStringLiteral("bad")));
        // The log line is the only sign that tells an unreadable date from one that was never set,
        // since both read as empty.
        QVERIFY(log.lines().contains(QStringLiteral("NORVANE: the date-time 9000000000000000 of the column "
                                                    "[start_at] is out of range and reads as empty")));
    }

    // A map nested under the parent's name, here "shift" inside a drawer row, is turned into the
    // parent record and kept in loadedShift.
    void parentMapsAreRead()
    {
        const RowMap shift({QStringLiteral("id"), QStringLiteral("uuid")}, {7, QStringLiteral("s-7")});
        RowMap drawer({QStringLiteral("id"), QStringLiteral("shiftId")}, {1, 7});
        drawer.insert(QStringLiteral("shift"), QVariant::fromValue(shift));
        const DrawerRecord record = DrawerRecord::fromMap(drawer);
        QVERIFY(record.loadedShift);
        QCOMPARE(record.loadedShift->uuid, std::optional<QString>(QStringLiteral("s-7")));
        // The loaded parent doesn't go into the map, which keeps the map to the record's own
        // columns.
        QVERIFY(!record.toMap().contains(u"shift"));
        // A parent entry of the wrong kind throws, while a bad value in an ordinary column only
        // empties that field.
        drawer.insert(QStringLiteral("shift"), QStringLiteral("not a map"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawerRecord::fromMap(drawer));
    }

    // The two flags of toMap() choose how values are written. The second turns truths into 0 or 1
    // and dates into milliseconds; the first turns dates into text and wins over the second for
    // dates, so with both set a date is text and a truth is a number. With neither set the map
    // keeps QDateTime and bool.
    void toMapForms()
    {
        Shift shift;
        shift.id = 3;
        shift.start_at = QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10, 123), Qt::UTC);
        const RowMap plain = shift.toMap();
        // The comparison includes the order of the keys: id first, then the columns, and isDeleted
        // last. The JSON texts checked later depend on the same order.
        QCOMPARE(plain.keys(),
            (QStringList {QStringLiteral("id"), QStringLiteral("status_index"), QStringLiteral("server_id"),
                QStringLiteral("server_shift_number"), QStringLiteral("uuid"), QStringLiteral("start_at"),
                QStringLiteral("ended_at"), QStringLiteral("token"), QStringLiteral("user_id"),
                QStringLiteral("membership_number"), QStringLiteral("branch_id"),
                QStringLiteral("start_drawer_amount"), QStringLiteral("end_drawer_amount"),
                QStringLiteral("isDeleted")}));
        QCOMPARE(plain.value(u"start_at"), QVariant(*shift.start_at));
        QCOMPARE(plain.value(u"isDeleted"), QVariant(false));
        const RowMap query = shift.toMap(false, true);
        // The same moment as the date conversion rows, now in the other direction: 13:45:10.123
        // UTC becomes 1714571110123.
        QCOMPARE(query.value(u"start_at"), QVariant(qlonglong(1714571110123)));
        QCOMPARE(query.value(u"isDeleted"), QVariant(qlonglong(0)));
        QCOMPARE(query.value(u"ended_at"), QVariant());
        const RowMap json = shift.toMap(true, false);
        QCOMPARE(json.value(u"start_at"), QVariant(QStringLiteral("2024-05-01 13:45:10.123Z")));
        QCOMPARE(json.value(u"isDeleted"), QVariant(false));
        const RowMap both = shift.toMap(true, true);
        QCOMPARE(both.value(u"start_at"), QVariant(QStringLiteral("2024-05-01 13:45:10.123Z")));
        QCOMPARE(both.value(u"isDeleted"), QVariant(qlonglong(0)));

        NearPayPayment card;
        card.id = 4;
        card.transaction_uuid = QStringLiteral("t-1");
        card.amount = 12;
        // Empty fields are written as null and not dropped, and a real member keeps its decimal,
        // so an amount set as 12 appears as 12.0.
        QCOMPARE(card.toJson(),
            QStringLiteral("{\"id\":4,\"transaction_uuid\":\"t-1\",\"customer_reference_number\":null,"
                           "\"shift_server_id\":null,\"amount\":12.0,\"isDeleted\":false}"));
        const NearPayPayment back = NearPayPayment::fromMap(card.toMap());
        QCOMPARE(back.amount, std::optional<double>(12.0));
        QCOMPARE(back.isDeleted, std::optional<bool>(false));
    }

    void cardPaymentRowsFromAnotherStation()
    {
        // The arguments after the text mean no callback and no exceptions. ordered_json keeps the
        // keys in the order they were written, where the plain json type would sort them. The
        // amount arrives as the integer 12, which the real member must still take.
        const auto json = nlohmann::ordered_json::parse(
            R"([{"id":9,"transaction_uuid":"t-9","customer_reference_number":"g-1","shift_server_id":null,"amount":12,"isDeleted":false}])",
            nullptr, false);
        RowList rows;
        for (const auto &element : json) {
            rows.append(RowMap::fromJson(element));
        }
        const QList<NearPayPayment> cards = await(NearPayPayment::fromMapList(rows));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first().id, std::optional<qint64>(9));
        QCOMPARE(cards.first().amount, std::optional<double>(12.0));
        QCOMPARE(cards.first().shift_server_id, std::optional<QString>());
        QCOMPARE(cards.first().isDeleted, std::optional<bool>(false));
        // The plain form travels back the same way.
        QCOMPARE(QString::fromStdString(cards.first().toMap().toJson().dump()),
            QStringLiteral("{\"id\":9,\"transaction_uuid\":\"t-9\",\"customer_reference_number\":\"g-1\","
                           "\"shift_server_id\":null,\"amount\":12.0,\"isDeleted\":false}"));
    }

    // Each row names a table, a column and what must be in the database after a record with
    // nothing set has been saved. Truths are stored as integers, so false is expected as 0.
    void newRecordsStoreTheirDefaults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        for (const char *column : {"is_confirmed", "will_be_paid_later", "is_delivery_order", "is_paid",
                 "is_canceled", "is_sent_to_server", "is_customer_data_to_server", "is_take_out",
                 "gift_code_usage_was_confirmed"}) {
            QTest::newRow(qPrintable(QStringLiteral("order %1").arg(QLatin1String(column))))
                << "restaurantOrder" << column << QVariant(qlonglong(0));
        }
        for (const char *column :
            {"vat_percentage", "online_coupon_amount", "delivery_fees", "gift_amount"}) {
            QTest::newRow(qPrintable(QStringLiteral("order %1").arg(QLatin1String(column))))
                << "restaurantOrder" << column << QVariant(0.0);
        }
        // This column and the next have no default and are stored as NULL, unlike vat_percentage
        // in the loop above, so "not given" stays distinct from zero.
        QTest::newRow("order minimum_tobacco_price") << "restaurantOrder"
                                                     << "minimum_tobacco_price" << QVariant();
        QTest::newRow("order tobacco_tax_percentage") << "restaurantOrder"
                                                      << "tobacco_tax_percentage" << QVariant();
        QTest::newRow("line quantity") << "restaurantOrderItem"
                                       << "quantity" << QVariant(qlonglong(1));
        QTest::newRow("add-on quantity") << "restaurantOrderItemSupplementaryOption"
                                         << "quantity" << QVariant(qlonglong(1));
        // Stored as 0 when unset, while the price of the same add-on is stored as NULL.
        QTest::newRow("add-on product_supplementary_id")
            << "restaurantOrderItemSupplementaryOption"
            << "product_supplementary_id" << QVariant(qlonglong(0));
        QTest::newRow("add-on price") << "restaurantOrderItemSupplementaryOption"
                                      << "price" << QVariant();
        // The one truth in this list that starts as true, hence the 1.
        QTest::newRow("return was_paid") << "restaurantOrderReturn"
                                         << "was_paid" << QVariant(qlonglong(1));
        QTest::newRow("return is_confirmed") << "restaurantOrderReturn"
                                             << "is_confirmed" << QVariant(qlonglong(0));
        QTest::newRow("update item quantity") << "restaurantOrderItemReturn"
                                              << "quantity" << QVariant(qlonglong(1));
        QTest::newRow("update item was_order_paid") << "restaurantOrderItemReturn"
                                                    << "was_order_paid" << QVariant(qlonglong(0));
        QTest::newRow("shift start_drawer_amount") << "shift"
                                                   << "start_drawer_amount" << QVariant(0.0);
        QTest::newRow("shift status_index") << "shift"
                                            << "status_index" << QVariant();
        QTest::newRow("withdrawal amount") << "withdrawal"
                                           << "amount" << QVariant(0.0);
        QTest::newRow("withdrawal sent_to_server") << "withdrawal"
                                                   << "sent_to_server" << QVariant(qlonglong(0));
        QTest::newRow("drawer reason_index") << "drawerRecord"
                                             << "reason_index" << QVariant(qlonglong(0));
        QTest::newRow("card payment amount") << "nearPayPayment"
                                             << "amount" << QVariant(0.0);
        QTest::newRow("failed call is_timeout") << "apiReportRecord"
                                                << "is_timeout" << QVariant(qlonglong(0));
    }
    void newRecordsStoreTheirDefaults()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        std::optional<qint64> id;
        // The record classes are chosen by table name. A table without a branch leaves id empty
        // and fails at the check after the chain, so a new table in the data needs its own branch
        // here.
        if (table == QStringLiteral("restaurantOrder")) {
            RestaurantOrder r;
            id = await(r.save());
        } else if (table == QStringLiteral("restaurantOrderItem")) {
            RestaurantOrderItem r;
            id = await(r.save());
        } else if (table == QStringLiteral("restaurantOrderItemSupplementaryOption")) {
            RestaurantOrderItemSupplementaryOption r;
            id = await(r.save());
        } else if (table == QStringLiteral("restaurantOrderReturn")) {
            RestaurantOrderReturn r;
            id = await(r.save());
        } else if (table == QStringLiteral("restaurantOrderItemReturn")) {
            RestaurantOrderItemReturn r;
            id = await(r.save());
        } else if (table == QStringLiteral("shift")) {
            Shift r;
            id = await(r.save());
        } else if (table == QStringLiteral("withdrawal")) {
            Withdrawal r;
            id = await(r.save());
        } else if (table == QStringLiteral("drawerRecord")) {
            DrawerRecord r;
            id = await(r.save());
        } else if (table == QStringLiteral("nearPayPayment")) {
            NearPayPayment r;
            id = await(r.save());
        } else if (table == QStringLiteral("apiReportRecord")) {
            ApiReportRecord r;
            id = await(r.save());
        }
        QVERIFY(id);
        // The column is read with SQL and not through the record, because a record read back could
        // fill in its default and hide a NULL in the table.
        QCOMPARE(stored(table, *id, column), expected);
        QCOMPARE(stored(table, *id, QStringLiteral("isDeleted")), QVariant(qlonglong(0)));
    }

    void saveInsertsThenUpdates()
    {
        Withdrawal withdrawal;
        withdrawal.reason = QStringLiteral("ice");
        const qint64 id = saved(withdrawal);
        // The insert writes the generated id into the record. That id is what makes the second
        // save() an update of the same row.
        QCOMPARE(withdrawal.id, std::optional<qint64>(id));
        withdrawal.amount = 12.5;
        QCOMPARE(await(withdrawal.save()), std::optional<qint64>(id));
        QCOMPARE(stored(QStringLiteral("withdrawal"), id, QStringLiteral("amount")), QVariant(12.5));
        // Counting the rows shows that the second save() added nothing; an equal id alone would
        // not prove it.
        QCOMPARE(await(database().execDataTable(QStringLiteral("SELECT count(*) FROM withdrawal")))
                     .first()
                     .valueAt(0),
            QVariant(qlonglong(1)));

        Withdrawal zero;
        // An id of 0 counts as "no id", so the row is inserted under a generated key and not under
        // 0.
        zero.id = 0;
        const qint64 next = saved(zero);
        QVERIFY(next != 0 && next != id);

        // An update that changes no row is no success.
        Withdrawal gone;
        // No row has this id, and save() doesn't fall back to inserting one. The empty result
        // tells the caller that nothing was stored.
        gone.id = 9999;
        QCOMPARE(await(gone.save()), std::optional<qint64>());
    }

    // Every field but the shift is filled in, so the missing shift is the sole reason for the
    // refusal. A failed save() must also leave the id empty, or the next attempt would be taken
    // for an update.
    void depositWithoutShiftIsRefused()
    {
        OrderInsurance deposit;
        deposit.insurance_number = QStringLiteral("D-1");
        deposit.customer_name = QStringLiteral("Sara");
        deposit.customer_phone_number = QStringLiteral("0500000000");
        deposit.amount = 20;
        deposit.create_at = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        QCOMPARE(await(deposit.save()), std::optional<qint64>());
        QVERIFY(!deposit.id);
        // No shift has been saved in this test, yet the deposit is accepted: a shift id is
        // required, but it isn't checked against the shift table.
        deposit.shiftId = 1;
        QVERIFY(await(deposit.save()));
    }

    // Reading by key ignores the delete mark, while a plain select leaves marked rows out. The
    // second delete of an order relies on this, because it first has to fetch the marked row.
    void markedRowsStayReadableByKeyOnly()
    {
        RestaurantOrderCoupon coupon;
        coupon.coupon_code = QStringLiteral("X");
        const qint64 id = saved(coupon);
        // The update has no WHERE clause; the table holds just the one coupon saved above.
        QVERIFY(await(database().execSQL(QStringLiteral("UPDATE restaurantOrderCoupon SET isDeleted = 1")))
                    .success);
        const auto read = await(RestaurantOrderCoupon().getById(id));
        QVERIFY(read);
        QCOMPARE(read->isDeleted, std::optional<bool>(true));
        QVERIFY(await(RestaurantOrderCoupon().select().toList()).isEmpty());
    }

    void outsideValuesAreMatchedLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << QStringLiteral("it's");
        QTest::newRow("semicolon") << QStringLiteral("a; DROP TABLE shift; --");
        QTest::newRow("or 1=1") << QStringLiteral("' OR 1=1 --");
    }
    void outsideValuesAreMatchedLiterally()
    {
        QFETCH(QString, value);
        // A harmless row is stored next to the one under test. If the value were pasted into the
        // SQL text, a condition such as OR 1=1 would match both rows and the count would be 2.
        for (const QString &text : {QStringLiteral("plain"), value}) {
            NearPayPayment card;
            card.customer_reference_number = text;
            card.transaction_uuid = QStringLiteral("t");
            saved(card);
        }
        auto byEquals = NearPayPayment().select();
        byEquals.customer_reference_number().equals(value);
        const QList<NearPayPayment> equal = await(byEquals.toList());
        QCOMPARE(equal.size(), 1);
        QCOMPARE(equal.first().customer_reference_number, std::optional<QString>(value));

        auto byList = NearPayPayment().select();
        byList.customer_reference_number().inValues(QList<QString> {value});
        QCOMPARE(await(byList.toList()).size(), 1);
        auto notInList = NearPayPayment().select();
        // not_() turns the condition that follows it around, so the row with "plain" is the one
        // left.
        notInList.customer_reference_number().not_().inValues(QList<QString> {value});
        QCOMPARE(await(notInList.toList()).size(), 1);
        // A count query returns one result row even for an empty table, so this shows that the
        // shift table still exists.
        QCOMPARE(await(database().execDataTable(QStringLiteral("SELECT count(*) FROM shift"))).size(), 1);
    }

    void softDeleteOfAnOrderMarksItsTree()
    {
        LogLines log;
        Shift shift;
        const qint64 shiftId = saved(shift);
        const OrderTree t = makeOrderTree(shiftId);
        // The order is fetched again and not reused, so the delete works on a record that carries
        // its stored mark.
        const auto order = await(RestaurantOrder().getById(t.order));
        QVERIFY(order);
        const BoolResult result = await(order->delete_());
        QVERIFY2(result.success, qPrintable(result.toString()));
        // The message counts the order row alone, although its 14 dependents were marked in the
        // same call.
        QCOMPARE(result.successMessage, QStringLiteral("1 items updated"));
        QVERIFY(log.lines().contains(
            QStringLiteral("NORVANE: delete RestaurantOrder invoked (id=%1)").arg(t.order)));
        // The dependents lie at different depths, so this shows that the marking goes past the
        // direct children.
        for (const auto &[table, id] : rowsOf(t)) {
            QVERIFY2(mark(table, id) == 1, qPrintable(table));
        }
        QCOMPARE(mark(QStringLiteral("restaurantOrder"), t.order), 1);
        QVERIFY(await(RestaurantOrderItem().select().toList()).isEmpty());

        // Read again (its mark is set now) and deleted again: removed for good,
        // its children are not touched again.
        const auto markedOrder = await(RestaurantOrder().getById(t.order));
        QCOMPARE(markedOrder->isDeleted, std::optional<bool>(true));
        QVERIFY(await(markedOrder->delete_()).success);
        // A row that is already marked is removed on the next delete, which is why the mark now
        // reads -1. The dependents still read 1.
        QCOMPARE(mark(QStringLiteral("restaurantOrder"), t.order), -1);
        for (const auto &[table, id] : rowsOf(t)) {
            QVERIFY2(mark(table, id) == 1, qPrintable(table));
        }
    }

    void aFailingStepLeavesEveryRowAsItWas()
    {
        Shift shift;
        const OrderTree t = makeOrderTree(saved(shift));
        // The trigger refuses any update of a coupon, so the cascade breaks off midway with some
        // rows already marked. This is the case that needs the whole delete to be one transaction.
        QVERIFY(await(
            database().execSQL(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE UPDATE ON restaurantOrderCoupon BEGIN SELECT RAISE(ABORT, "
                "'coupons are kept'); END")))
                    .success);
        const auto order = await(RestaurantOrder().getById(t.order));
        const BoolResult result = await(order->delete_());
        QVERIFY(!result.success);
        // The text raised by the trigger reaches the caller, so the cause isn't replaced by a
        // general message.
        QVERIFY2(result.errorMessage.contains(QStringLiteral("coupons are kept")),
            qPrintable(result.errorMessage));
        // The lines and payments, marked before the coupons, are unmarked again.
        for (const auto &[table, id] : rowsOf(t)) {
            QVERIFY2(mark(table, id) == 0, qPrintable(table));
        }
        QCOMPARE(mark(QStringLiteral("restaurantOrder"), t.order), 0);
    }

    void shiftDeleteRemovesWhatIsNotMarked()
    {
        LogLines log;
        Shift shift;
        const qint64 shiftId = saved(shift);
        const OrderTree t = makeOrderTree(shiftId);
        Withdrawal withdrawal;
        withdrawal.shiftId = shiftId;
        const qint64 withdrawalId = saved(withdrawal);
        DrawerRecord drawer;
        drawer.shiftId = shiftId;
        const qint64 drawerId = saved(drawer);
        // A drawer row that was marked before the shift is deleted. The cascade passes it by, so
        // it must still be there with its mark at the end.
        DrawerRecord markedDrawer;
        markedDrawer.shiftId = shiftId;
        markedDrawer.isDeleted = true;
        const qint64 markedDrawerId = saved(markedDrawer);
        OrderInsuranceRefund refund;
        refund.shiftId = shiftId;
        const qint64 refundId = saved(refund);
        // Reached only through the refund, which tests the path shift to refund to payment.
        RestaurantOrderPayment refundPayment;
        refundPayment.orderInsuranceRefundId = refundId;
        const qint64 refundPaymentId = saved(refundPayment);
        // A marked line stays, with its add-on.
        RestaurantOrderItem markedLine;
        markedLine.restaurantOrderId = t.order;
        markedLine.isDeleted = true;
        const qint64 markedLineId = saved(markedLine);
        // The add-on isn't marked itself. It survives because the cascade doesn't go below a
        // marked row, and its line is one.
        RestaurantOrderItemSupplementaryOption optionOfMarked;
        optionOfMarked.restaurantOrderItemId = markedLineId;
        const qint64 optionOfMarkedId = saved(optionOfMarked);

        const std::optional<Shift> shiftRow = await(Shift().getById(shiftId));
        QVERIFY(shiftRow);
        const BoolResult result = await(shiftRow->delete_(false)); // a shift is always removed for good
        QVERIFY2(result.success, qPrintable(result.toString()));
        // As with the order, the count in the message covers the shift row only.
        QCOMPARE(result.successMessage, QStringLiteral("1 items deleted"));
        QVERIFY(log.lines().contains(QStringLiteral("NORVANE: delete Shift invoked (id=%1)").arg(shiftId)));
        QCOMPARE(mark(QStringLiteral("shift"), shiftId), -1);
        // All 14 rows are unmarked before the call, so none may remain. This differs from deleting
        // an order for the second time, where the dependents are kept.
        for (const auto &[table, id] : rowsOf(t)) {
            QVERIFY2(mark(table, id) == -1, qPrintable(table));
        }
        QCOMPARE(mark(QStringLiteral("restaurantOrder"), t.order), -1);
        QCOMPARE(mark(QStringLiteral("withdrawal"), withdrawalId), -1);
        QCOMPARE(mark(QStringLiteral("drawerRecord"), drawerId), -1);
        QCOMPARE(mark(QStringLiteral("orderInsuranceRefund"), refundId), -1);
        QCOMPARE(mark(QStringLiteral("restaurantOrderPayment"), refundPaymentId), -1);
        QCOMPARE(mark(QStringLiteral("drawerRecord"), markedDrawerId), 1);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItem"), markedLineId), 1);
        // Still present and still unmarked: the cascade neither removed nor marked it.
        QCOMPARE(mark(QStringLiteral("restaurantOrderItemSupplementaryOption"), optionOfMarkedId), 0);
    }

    void kitchenBatchDeleteTakesTheLinesItCarried()
    {
        Shift shift;
        const OrderTree t = makeOrderTree(saved(shift));
        // The update was carried by the batch, but its line was not. Its own batch id takes it
        // away while t.line stays, which the checks at the end of the test tell apart.
        RestaurantOrderItemReturn carried;
        carried.restaurantOrderItemId = t.line;
        carried.restaurantOrderKitchenOperationId = t.batch;
        const qint64 carriedId = saved(carried);
        // Has no link to the batch itself and must go with its line.
        RestaurantOrderItemSupplementaryOption batchLineOption;
        batchLineOption.restaurantOrderItemId = t.batchLine;
        const qint64 batchLineOptionId = saved(batchLineOption);

        // The delete goes through a query and not a single record, so this also shows that a
        // query's delete runs the cascade for the rows it matches. The argument true removes rows
        // at once and skips the marking step.
        auto batches = RestaurantOrderKitchenOperation().select();
        batches.restaurantOrderId().equals(t.order);
        QVERIFY(await(batches.delete_(true)).success);
        QCOMPARE(mark(QStringLiteral("restaurantOrderKitchenOperation"), t.batch), -1);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItem"), t.batchLine), -1);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItemSupplementaryOption"), batchLineOptionId), -1);
        // This row names no batch. It goes because it belongs to batchLine, even though it also
        // belongs to a return.
        QCOMPARE(mark(QStringLiteral("restaurantOrderItemReturn"), t.returnUpdate), -1);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItemReturn"), carriedId), -1);
        // The line that did not go with the batch stays.
        QCOMPARE(mark(QStringLiteral("restaurantOrderItem"), t.line), 0);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItemSupplementaryOption"), t.option), 0);
    }

    // A delete limited by top() must be refused as a whole. If the check came after the children
    // were handled, the order would stay while its lines were already marked.
    void deleteLimitedByTopIsRefusedBeforeTheCascade()
    {
        LogLines log;
        Shift shift;
        const OrderTree t = makeOrderTree(saved(shift));
        auto orders = RestaurantOrder().select();
        orders.id().equals(t.order).top();
        const BoolResult result = await(orders.delete_());
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage,
            QStringLiteral("You can not use top() or page() function with delete() method"));
        QVERIFY(log.lines().contains(QStringLiteral("NORVANE ERROR WHEN DELETE RECORDS: You can not use "
                                                    "top() or page() function with delete() method")));
        QCOMPARE(mark(QStringLiteral("restaurantOrderItem"), t.line), 0);
    }

    // An order without an id matches no row. The stored order next to it shows that the missing id
    // isn't taken as "no condition", which would reach every order.
    void recordWithoutIdDeletesNothing()
    {
        Shift shift;
        const OrderTree t = makeOrderTree(saved(shift));
        const BoolResult result = await(RestaurantOrder().delete_());
        QVERIFY(!result.success);
        QCOMPARE(mark(QStringLiteral("restaurantOrderItem"), t.line), 0);
    }

    void preloadFillsEveryChildList()
    {
        Shift shift;
        const qint64 shiftId = saved(shift);
        const OrderTree t = makeOrderTree(shiftId);
        // An order with no children. It tells a list that was loaded and found empty from one that
        // was never loaded.
        RestaurantOrder empty;
        empty.shiftId = shiftId;
        const qint64 emptyId = saved(empty);
        RestaurantOrderItem markedLine;
        markedLine.restaurantOrderId = t.order;
        markedLine.isDeleted = true;
        saved(markedLine);

        const QList<RestaurantOrder> orders = await(RestaurantOrder::shiftOrders(shiftId));
        QCOMPARE(orders.size(), 2);
        const RestaurantOrder &full = orders.at(0);
        const RestaurantOrder &bare = orders.at(1);
        QCOMPARE(bare.id, std::optional<qint64>(emptyId));
        // Each loaded member is checked for presence on both orders, so the childless order must
        // have its lists set as well.
        for (const RestaurantOrder *order : {&full, &bare}) {
            QVERIFY(order->loadedRestaurantOrderItems);
            QVERIFY(order->loadedRestaurantOrderPayments);
            QVERIFY(order->loadedRestaurantOrderPaymentOutSideSources);
            QVERIFY(order->loadedRestaurantOrderCoupons);
            QVERIFY(order->loadedRestaurantOrderReturns);
            QVERIFY(order->loadedRestaurantOrderKitchenOperations);
            QVERIFY(order->loadedOrderInsurances);
            QVERIFY(order->loadedShift);
        }
        QVERIFY(bare.loadedRestaurantOrderItems->isEmpty());
        QCOMPARE(full.loadedRestaurantOrderItems->size(), 2); // the marked line is left out
        // The tree holds three payments, but the return's and the deposit's are found under those
        // records and not here.
        QCOMPARE(full.loadedRestaurantOrderPayments->size(), 1);
        QCOMPARE(full.loadedOrderInsurances->size(), 1);
        const auto &deposit = full.loadedOrderInsurances->first();
        QCOMPARE(deposit->loadedRestaurantOrderPayments->size(), 1);
        QCOMPARE(deposit->loadedOrderInsuranceItems->size(), 1);
        const auto &returnOrder = full.loadedRestaurantOrderReturns->first();
        QCOMPARE(returnOrder->loadedRestaurantOrderPayments->size(), 1);
        QCOMPARE(returnOrder->loadedRestaurantOrderItemReturns->size(), 1);
        QVERIFY(returnOrder->loadedRestaurantOrder);

        // The lines held by the order and by their kitchen batch agree.
        const auto &batch = full.loadedRestaurantOrderKitchenOperations->first();
        QCOMPARE(batch->loadedRestaurantOrderItems->size(), 1);
        const auto &viaBatch = batch->loadedRestaurantOrderItems->first();
        std::shared_ptr<RestaurantOrderItem> viaOrder;
        // The order's lines are searched for the one the batch also holds, because its position in
        // the list is of no interest here.
        for (const auto &line : *full.loadedRestaurantOrderItems) {
            if (line->id == viaBatch->id) {
                viaOrder = line;
            }
        }
        QVERIFY(viaOrder);
        // The two are separate objects with equal contents. A change made through the batch's copy
        // therefore doesn't show in the order's copy.
        QVERIFY(viaOrder != viaBatch);
        QCOMPARE(viaOrder->toMap(), viaBatch->toMap());
        QCOMPARE(viaOrder->loadedRestaurantOrderItemReturns->size(), 1);
        QCOMPARE(viaBatch->loadedRestaurantOrderItemReturns->size(), 1);
        QVERIFY(viaOrder->loadedRestaurantOrder && viaOrder->loadedRestaurantOrderKitchenOperation);
        QVERIFY(!viaOrder->loadedRestaurantOrder->loadedRestaurantOrderItems); // read without its children
        // The iterator is used without a check for the end. That holds because the list was found
        // to have two lines, which are the tree's line and batchLine, the marked one being left
        // out.
        const auto &line = *std::find_if(full.loadedRestaurantOrderItems->begin(),
            full.loadedRestaurantOrderItems->end(), [&](const auto &l) { return l->id == t.line; });
        QCOMPARE(line->loadedRestaurantOrderItemSupplementaryOptions->size(), 1);
        QVERIFY(line->loadedRestaurantOrderItemSupplementaryOptions->first()->loadedRestaurantOrderItem);
    }

    // More parents than one statement takes, their children written out of
    // order: each parent gets the rows one read of its own would give, in
    // that order, and each child its parent.
    void preloadOfManyParentsMatchesReadsOneByOne()
    {
        Shift shift;
        const qint64 shiftId = saved(shift);
        constexpr int orders = 700;
        QList<SqlStatement> rows;
        for (int o = 1; o <= orders; ++o) {
            // The ids are given explicitly so that they run from 1 to 700, which the line formula
            // below relies on.
            rows.append(SqlStatement(QStringLiteral("INSERT INTO restaurantOrder (id, shiftId, uuid, "
                                                    "order_number, vat_percentage) VALUES (?, ?, ?, ?, 15)"),
                {o, shiftId, QStringLiteral("uuid-%1").arg(o), QString::number(o)}));
        }
        // Lines of the orders taken in a scrambled order; every seventh one marked.
        qint64 line = 0;
        // The passes step down by 1, 2 and 3, which gives 700, 350 and 234 lines, 1284 in all.
        // Orders therefore have different numbers of lines.
        for (int pass = 0; pass < 3; ++pass) {
            for (int o = orders; o >= 1; o -= 1 + pass) {
                ++line;
                rows.append(
                    SqlStatement(QStringLiteral("INSERT INTO restaurantOrderItem (id, restaurantOrderId, "
                                                "product_id, quantity, isDeleted) VALUES (?, ?, ?, ?, ?)"),
                        {line, (o * 37) % orders + 1, 100 + pass, pass + 1, line % 7 == 0 ? 1 : 0}));
                // Marked lines get an add-on too, so every line that is loaded must have exactly
                // one.
                rows.append(SqlStatement(
                    QStringLiteral(
                        "INSERT INTO restaurantOrderItemSupplementaryOption (restaurantOrderItemId, "
                        "supplementary_option_id) VALUES (?, ?)"),
                    {line, pass}));
            }
        }
        // The 3268 inserts go in as one list, parents ahead of their children, and one check
        // covers them.
        QVERIFY(await(database().execSQLList(rows)).success);

        const QList<RestaurantOrder> preloaded = await(RestaurantOrder::shiftOrders(shiftId));
        QCOMPARE(preloaded.size(), orders);
        for (const RestaurantOrder &order : preloaded) {
            // A separate query for each order serves as the reference. It is slow but has no
            // grouping step that could hand a line to the wrong order.
            auto query = RestaurantOrderItem().select();
            query.restaurantOrderId().equals(*order.id);
            const QList<RestaurantOrderItem> alone = await(query.toList());
            QVERIFY(order.loadedRestaurantOrderItems);
            const auto &lines = *order.loadedRestaurantOrderItems;
            QCOMPARE(lines.size(), alone.size());
            // Comparing position by position makes the order of the lines part of the check,
            // beyond their number and contents.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QCOMPARE(lines.at(i)->toMap(), alone.at(i).toMap());
                QVERIFY(lines.at(i)->loadedRestaurantOrder);
                QCOMPARE(lines.at(i)->loadedRestaurantOrder->toMap(), order.toMap());
                QCOMPARE(lines.at(i)->loadedRestaurantOrderItemSupplementaryOptions->size(), 1);
                // The add-on's own foreign key is compared with the line that holds it. A count of
                // one would also pass if the add-ons had been swapped between lines.
                QCOMPARE(lines.at(i)
                             ->loadedRestaurantOrderItemSupplementaryOptions->first()
                             ->restaurantOrderItemId,
                    lines.at(i)->id);
            }
        }
    }

    // Whatever a column holds (the library stores a value that its column
    // type does not take as it was given), a preloaded record reads it as
    // the record made from the row's map does.
    void preloadReadsEveryStoredValueAsItsRowMap_data()
    {
        // The rows give no expected result. The test asks only that the two ways of reading agree
        // on the stored value, so a rule changed in one of them alone shows up here.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        const QVariant none;
        // Bytes and not text, although they spell a number. The same value is tried in an integer,
        // a real and a text column.
        const QVariant blob(QByteArray("12"));
        QTest::newRow("integer: integer") << "category_id" << QVariant(qlonglong(7));
        QTest::newRow("integer: hexadecimal text") << "category_id" << QVariant(QStringLiteral("0x1F"));
        QTest::newRow("integer: word") << "category_id" << QVariant(QStringLiteral("abc"));
        QTest::newRow("integer: real") << "category_id" << QVariant(2.5);
        QTest::newRow("integer: blob") << "category_id" << blob;
        QTest::newRow("integer: null") << "category_id" << none;
        QTest::newRow("real: real") << "quantity" << QVariant(2.5);
        QTest::newRow("real: integer") << "quantity" << QVariant(qlonglong(3));
        QTest::newRow("real: word") << "quantity" << QVariant(QStringLiteral("free"));
        QTest::newRow("real: blob") << "quantity" << blob;
        QTest::newRow("text: text") << "notes" << QVariant(QStringLiteral("بدون بصل"));
        QTest::newRow("text: empty") << "notes" << QVariant(QString(""));
        QTest::newRow("text: integer") << "notes" << QVariant(qlonglong(5));
        QTest::newRow("text: real") << "notes" << QVariant(2.0);
        QTest::newRow("text: blob") << "notes" << blob;
        QTest::newRow("truth: 1") << "has_tobacco_tax_enabled" << QVariant(qlonglong(1));
        QTest::newRow("truth: 2") << "has_tobacco_tax_enabled" << QVariant(qlonglong(2));
        QTest::newRow("truth: text true") << "has_tobacco_tax_enabled" << QVariant(QStringLiteral("true"));
        QTest::newRow("truth: real") << "has_tobacco_tax_enabled" << QVariant(1.0);
        QTest::newRow("date: milliseconds") << "sent_to_kitchen_at" << QVariant(qlonglong(1714571110123));
        QTest::newRow("date: ISO text")
            << "sent_to_kitchen_at" << QVariant(QStringLiteral("2024-05-01T13:45:10.123Z"));
        QTest::newRow("date: beyond the range")
            << "sent_to_kitchen_at" << QVariant(qlonglong(9'000'000'000'000'000));
        QTest::newRow("date: real") << "sent_to_kitchen_at" << QVariant(1.5e12);
        QTest::newRow("foreign key: word")
            << "restaurantOrderKitchenOperationId" << QVariant(QStringLiteral("abc"));
        QTest::newRow("foreign key: null") << "restaurantOrderKitchenOperationId" << none;
    }
    void preloadReadsEveryStoredValueAsItsRowMap()
    {
        QFETCH(QString, column);
        // This local variable hides the helper function stored(), so the helper can't be called
        // inside this test.
        QFETCH(QVariant, stored);
        Shift shift;
        const qint64 shiftId = saved(shift);
        RestaurantOrder order;
        order.shiftId = shiftId;
        const qint64 orderId = saved(order);
        // Plain SQL is needed because the record's members have fixed types and could not hold a
        // word in an integer column. The column name is joined into the text, while the value is
        // bound and so keeps its type.
        QVERIFY(
            await(database().execSQL(QStringLiteral("INSERT INTO restaurantOrderItem (restaurantOrderId, ")
                          + column + QStringLiteral(") VALUES (?, ?)"),
                      {QVariant(orderId), stored}))
                .success);

        // One way of reading: the row as a map, turned into a record by fromMap().
        const RowList rows = await(RestaurantOrderItem().select().toMapList());
        QCOMPARE(rows.size(), 1);
        const RestaurantOrderItem fromItsMap = RestaurantOrderItem::fromMap(rows.first());
        // The other way: the line is read as a child while its order is loaded.
        const QList<RestaurantOrder> orders = await(RestaurantOrder::shiftOrders(shiftId));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().loadedRestaurantOrderItems->size(), 1);
        const RestaurantOrderItem &preloaded = *orders.first().loadedRestaurantOrderItems->first();
        QCOMPARE(preloaded.toMap(), fromItsMap.toMap());
        QCOMPARE(preloaded.softDeleteMode, fromItsMap.softDeleteMode);
        QCOMPARE(preloaded.isDeleted, fromItsMap.isDeleted);
    }

    void paymentParentsComeOnlyWithPreload()
    {
        OrderInsuranceRefund refund;
        const qint64 refundId = saved(refund);
        RestaurantOrderPayment payment;
        payment.orderInsuranceRefundId = refundId;
        saved(payment);
        // With the first argument false and the second true the payment arrives without its
        // refund. The call further down sets the first argument, and the refund is there.
        const QList<RestaurantOrderPayment> withParents
            = await(RestaurantOrderPayment().select().toList(false, true));
        QVERIFY(!withParents.first().loadedOrderInsuranceRefund);
        const QList<RestaurantOrderPayment> preloaded = await(RestaurantOrderPayment().select().toList(true));
        QVERIFY(preloaded.first().loadedOrderInsuranceRefund);
        // The other three foreign keys are empty on this payment, so those parents stay unset even
        // with preload.
        QVERIFY(!preloaded.first().loadedRestaurantOrder);
        QVERIFY(!preloaded.first().loadedRestaurantOrderReturn);
        QVERIFY(!preloaded.first().loadedOrderInsurance);
    }

    void activeShift()
    {
        auto make = [](std::optional<QString> serverId, std::optional<qint64> status, qint64 user) {
            Shift s;
            s.server_id = serverId;
            s.status_index = status;
            s.user_id = user;
            return saved(s);
        };
        make(QStringLiteral("1"), 2, 5);
        const qint64 ended = make(QStringLiteral("2"), 3, 5);
        // The newest shift of user 5, but without a server id. It must be skipped, so the latest
        // shift is the one before it, with status 3.
        make(std::nullopt, 0, 5);
        QCOMPARE(await(Shift::latestShiftOf(5))->id, std::optional<qint64>(ended));
        // The latest shift of user 5 has status 3 and so isn't active. The lookup doesn't fall
        // back to a shift with no server id, even though that one has status 0.
        QVERIFY(!await(Shift::activeShiftOf(5)));
        const qint64 running = make(QStringLiteral("3"), 0, 6);
        // Newer than the running shift and also at status 0, yet passed over for lack of a server
        // id.
        make(std::nullopt, 0, 6);
        QCOMPARE(await(Shift::activeShiftOf(6))->id, std::optional<qint64>(running));
        // A user without shifts gives an empty result and not an error.
        QVERIFY(!await(Shift::activeShiftOf(7)));
    }

    void cardPaymentLookups()
    {
        auto make = [](const char *reference, double amount, const char *shift,
                        std::optional<QString> transaction) {
            NearPayPayment card;
            card.customer_reference_number = QString::fromLatin1(reference);
            card.amount = amount;
            card.shift_server_id = QString::fromLatin1(shift);
            card.transaction_uuid = transaction;
            return saved(card);
        };
        // This row and the next two each miss the search in one point: no transaction, an amount
        // of 25, and the shift s2. Only the fourth agrees in all of them, so dropping any one
        // condition from the lookup would let a wrong row qualify.
        make("order-1", 20, "s1", std::nullopt);
        make("order-1", 25, "s1", QStringLiteral("t-other-amount"));
        make("order-1", 20, "s2", QStringLiteral("t-other-shift"));
        const qint64 match = make("order-1", 20, "s1", QStringLiteral("t-match"));
        const auto earlier
            = await(NearPayPayment::earlierPayment(QStringLiteral("order-1"), 20, QStringLiteral("s1")));
        QVERIFY(earlier);
        QCOMPARE(earlier->id, std::optional<qint64>(match));
        QVERIFY(!await(NearPayPayment::earlierPayment(QStringLiteral("order-2"), 20, QStringLiteral("s1"))));
        // Three cards belong to s1, but the one without a transaction isn't counted.
        QCOMPARE(await(NearPayPayment::paymentsOfShift(QStringLiteral("s1"))).size(), 2);
    }

    void uploadQueries()
    {
        Shift shift;
        const qint64 shiftId = saved(shift);
        RestaurantOrder sentWithPhone;
        sentWithPhone.shiftId = shiftId;
        sentWithPhone.is_sent_to_server = true;
        sentWithPhone.client_phone_number = QStringLiteral("0500000000");
        const qint64 withPhone = saved(sentWithPhone);
        // Sent like the first order but without a phone number, so there is no customer data to
        // upload for it.
        RestaurantOrder sentWithoutPhone;
        sentWithoutPhone.is_sent_to_server = true;
        saved(sentWithoutPhone);
        RestaurantOrder confirmed;
        confirmed.is_confirmed = true;
        const qint64 confirmedId = saved(confirmed);
        RestaurantOrder confirmedToo;
        confirmedToo.is_confirmed = true;
        const qint64 confirmedTooId = saved(confirmedToo);

        const QList<RestaurantOrder> customerData = await(RestaurantOrder::customerDataToUpload());
        QCOMPARE(customerData.size(), 1);
        QCOMPARE(customerData.first().id, std::optional<qint64>(withPhone));
        QVERIFY(customerData.first().loadedShift);
        // An empty list of exclusions must leave the result whole: both confirmed orders that
        // haven't been sent.
        QCOMPARE(await(RestaurantOrder::confirmedNotSent({})).size(), 2);
        const QList<RestaurantOrder> rest = await(RestaurantOrder::confirmedNotSent({confirmedId}));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest.first().id, std::optional<qint64>(confirmedTooId));

        OrderInsurance unpaid;
        unpaid.shiftId = shiftId;
        unpaid.insurance_number = unpaid.customer_name = unpaid.customer_phone_number = QStringLiteral("x");
        unpaid.amount = 1;
        unpaid.create_at = QDateTime::currentDateTimeUtc();
        saved(unpaid);
        // The copy includes the id written by the save above. Without the reset on the next line,
        // saving it would update the unpaid deposit, and only one row would exist.
        OrderInsurance paid = unpaid;
        paid.id.reset();
        paid.is_paid = true;
        const qint64 paidId = saved(paid);
        const QList<OrderInsurance> deposits = await(OrderInsurance::toUpload());
        QCOMPARE(deposits.size(), 1);
        QCOMPARE(deposits.first().id, std::optional<qint64>(paidId));
        QVERIFY(deposits.first().loadedShift);
        // Unlike toUpload(), this takes both deposits, paid or not.
        QCOMPARE(await(OrderInsurance::ofShift(shiftId)).size(), 2);

        Withdrawal current;
        current.shiftId = shiftId;
        saved(current);
        Withdrawal earlierShift;
        // Any other shift id will do, since no shift has to exist for a withdrawal to be saved.
        earlierShift.shiftId = shiftId + 100;
        saved(earlierShift);
        QCOMPARE(await(Withdrawal::toUpload(shiftId)).size(), 1);

        ApiReportRecord report;
        saved(report);
        ApiReportRecord handedOver;
        handedOver.is_sent_to_server = true;
        saved(handedOver);
        QCOMPARE(await(ApiReportRecord::notSent()).size(), 1);
    }

    void couponProducts()
    {
        RestaurantOrderCoupon limited;
        // The list is kept in one text column as a JSON array, which is what the next check reads.
        limited.setProductIdList({12, 40});
        QCOMPARE(limited.products, std::optional<QString>(QStringLiteral("[12,40]")));
        const qint64 id = saved(limited);
        const auto read = await(RestaurantOrderCoupon().getById(id));
        QCOMPARE(read->productIdList(), (QList<qint64> {12, 40}));
        QVERIFY(read->isLimitedToProducts());
        RestaurantOrderCoupon whole;
        // An empty list is stored as NULL and not as "[]". No limit to products is thus shown by
        // the absence of a value.
        whole.setProductIdList({});
        const qint64 wholeId = saved(whole);
        QCOMPARE(
            stored(QStringLiteral("restaurantOrderCoupon"), wholeId, QStringLiteral("products")), QVariant());
        QVERIFY(!whole.isLimitedToProducts());

        auto query = RestaurantOrderCoupon().select();
        query.id().equals(id);
        // The products appear as a quoted string and not as a nested array, because the column is
        // text. A reader of this JSON has to parse that string a second time.
        QCOMPARE(await(query.toJson()),
            QStringLiteral(
                "[{\"id\":%1,\"restaurantOrderId\":null,\"coupon_id\":null,\"coupon_code\":null,"
                "\"value\":null,\"is_fixed_value\":false,\"products\":\"[12,40]\",\"isDeleted\":false}]")
                .arg(id));
    }

    void enumerations()
    {
        // These numbers are what reason_index stores, as the end of the test shows. Putting a new
        // reason in the middle would change the meaning of rows already saved.
        QCOMPARE(openDrawerReasonIndex(OpenDrawerReasons::orderNew), 0);
        QCOMPARE(openDrawerReasonIndex(OpenDrawerReasons::orderCancel), 1);
        QCOMPARE(openDrawerReasonIndex(OpenDrawerReasons::cashExpenditureWithdrawal), 2);
        QCOMPARE(openDrawerReasonIndex(OpenDrawerReasons::manualMoreButton), 3);
        QCOMPARE(toString(OpenDrawerReasons::manualMoreButton),
            QStringLiteral("OpenDrawerReasons.manualMoreButton"));
        // One past the last reason gives an empty result, so an unknown stored number isn't turned
        // into some other reason.
        QCOMPARE(openDrawerReasonFromIndex(4), std::optional<OpenDrawerReasons>());
        QCOMPARE(toString(OrderDiningType::takeAway), QStringLiteral("OrderDiningType.takeAway"));
        DrawerRecord drawer;
        drawer.setReason(OpenDrawerReasons::cashExpenditureWithdrawal);
        const qint64 id = saved(drawer);
        QCOMPARE(stored(QStringLiteral("drawerRecord"), id, QStringLiteral("reason_index")),
            QVariant(qlonglong(2)));
    }
};

// Starts the tests with a core application and no GUI, so they run without a display. The moc
// output is included after it because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
