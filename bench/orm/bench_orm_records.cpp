// Restoring a shift of 200 orders (5 lines with 2 add-ons each, a payment and
// a return with its refund payment and update item) through the record
// layer's preload, beside the same rows read with hand-written prepared
// statements on a direct connection to the same file: once per parent, and
// set-based (each child table read once for all parents, rows grouped in
// memory). The paired benchmark alternates the preload with the set-based
// restore and prints their ratio.
#include "bench_support.h"

#include "data/models/my_db_model.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/shift.h"
#include "orm/norvane_provider.h"
#include "common/bench_run.h"

#include <qcoro/qcorotask.h>

#include <QHash>

#include <chrono>

namespace {
// Three restores of one shift share this pointer and shiftId. The BENCHMARK lines only register
// functions during static initialization; main then sets the pointer, fills the database and
// starts the runs, so neither value may be read before that. Each restore walks orders, lines and
// returns down to their child rows and reports a row count, which is how their work is compared.
BenchEnvironment *environment = nullptr;
// These sizes give 1 + 5 * (1 + 2) + 4 = 20 rows per order, the 4 being two payments, a return and
// an item return, so 4000 rows in all. linesPerOrder has to stay at least 1, since each order's
// item return points at its last line.
constexpr int orderCount = 200;
constexpr int linesPerOrder = 5;
constexpr int addOnsPerLine = 2;
qint64 shiftId = 0;

// Runs once before the benchmarks. The shift goes through the record layer to obtain its id; the
// other rows are collected as plain SQL and handed over in one batch.
QCoro::Task<void> fillShift()
{
    const NorvaneProvider db(std::make_shared<MyDbModel>());
    Shift shift;
    shift.uuid = QStringLiteral("bench-shift");
    shift.server_id = QStringLiteral("1");
    shift.status_index = 0;
    shiftId = (co_await shift.save()).value_or(0);
    QList<SqlStatement> rows;
    qint64 line = 0, addOn = 0, payment = 0;
    for (int o = 1; o <= orderCount; ++o) {
        rows.append(SqlStatement(
            QStringLiteral(
                "INSERT INTO restaurantOrder (id, shiftId, uuid, order_number, is_confirmed, is_paid, "
                "vat_percentage, create_at) VALUES (?, ?, ?, ?, 1, 1, 15, ?)"),
            {o, shiftId, QStringLiteral("uuid-%1").arg(o), QString::number(o),
                qlonglong(1767254400000 + o)}));
        for (int l = 0; l < linesPerOrder; ++l) {
            ++line;
            rows.append(SqlStatement(
                QStringLiteral("INSERT INTO restaurantOrderItem (id, restaurantOrderId, product_id, "
                               "quantity, price, tax_value) VALUES (?, ?, ?, 2, 12.5, 15)"),
                {line, o, 100 + l}));
            for (int a = 0; a < addOnsPerLine; ++a) {
                ++addOn;
                rows.append(SqlStatement(
                    QStringLiteral(
                        "INSERT INTO restaurantOrderItemSupplementaryOption (id, restaurantOrderItemId, "
                        "supplementary_option_id, price) VALUES (?, ?, ?, 1.5)"),
                    {addOn, line, 7 + a}));
            }
        }
        rows.append(
            SqlStatement(QStringLiteral("INSERT INTO restaurantOrderPayment (id, restaurantOrderId, price, "
                                        "payment_id) VALUES (?, ?, 80.0, 1)"),
                {++payment, o}));
        rows.append(SqlStatement(QStringLiteral("INSERT INTO restaurantOrderReturn (id, restaurantOrderId, "
                                                "uuid, is_confirmed) VALUES (?, ?, ?, 1)"),
            {o, o, QStringLiteral("ret-%1").arg(o)}));
        // The refund payment goes into the same table as the order's payment but names the return
        // and leaves restaurantOrderId out, so the restores find it under the return and do not
        // count it twice.
        rows.append(SqlStatement(
            QStringLiteral("INSERT INTO restaurantOrderPayment (id, restaurantOrderReturnId, price, "
                           "payment_id) VALUES (?, ?, 12.5, 1)"),
            {++payment, o}));
        // After the inner loop, line still holds the id of this order's last line: 15 for order 3.
        // The row thus hangs on both that line and the return, and can be reached from either.
        rows.append(
            SqlStatement(QStringLiteral("INSERT INTO restaurantOrderItemReturn (id, restaurantOrderItemId, "
                                        "restaurantOrderReturnId, quantity) VALUES (?, ?, ?, -1)"),
                {o, line, o}));
    }
    // A parent's insert precedes those of its children in the list, so the order also suits
    // enforced foreign keys.
    const BoolCommitResult result = co_await db.execSQLList(rows);
    if (!result.success) {
        // Aborts the process, so no benchmark is timed against a shift that failed to fill.
        qFatal("could not fill the shift: %s", qPrintable(result.toString()));
    }
}

// --- through the record layer ------------------------------------------------------

qint64 countRows(const QList<RestaurantOrder> &orders)
{
    // Dereferences the loaded relations directly, so it may only be given orders whose relations
    // the preload has filled. Item returns are counted under their line and left out under the
    // return, as in the direct restores. Payments from outside sources, coupons, kitchen
    // operations and deposits are not counted here, which matches the other totals only while
    // fillShift inserts none.
    qint64 n = 0;
    for (const auto &order : orders) {
        ++n;
        for (const auto &line : *order.loadedRestaurantOrderItems) {
            n += 1 + line->loadedRestaurantOrderItemSupplementaryOptions->size()
                + line->loadedRestaurantOrderItemReturns->size();
        }
        n += order.loadedRestaurantOrderPayments->size();
        for (const auto &ret : *order.loadedRestaurantOrderReturns) {
            n += 1 + ret->loadedRestaurantOrderPayments->size();
        }
    }
    return n;
}

QCoro::Task<void> restoreLoop(benchmark::State &state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<RestaurantOrder> orders = co_await RestaurantOrder::shiftOrders(shiftId);
        // An empty or partial restore would look fast, so a wrong order count marks the run as
        // failed.
        if (orders.size() != orderCount) {
            state.SkipWithError("wrong number of orders");
        }
        rows = countRows(orders);
        benchmark::DoNotOptimize(rows);
    }
    // The count of the last iteration, not a sum over iterations; a full restore gives 4000.
    state.counters["rows"] = double(rows);
}

// waitFor blocks in an event loop until the coroutine ends, which keeps the reference to state
// valid and requires the application object created in main.
void BM_RestoreShift_Records(benchmark::State &state)
{
    QCoro::waitFor(restoreLoop(state));
}
BENCHMARK(BM_RestoreShift_Records)->Unit(benchmark::kMillisecond);

// --- hand-written prepared statements ----------------------------------------------------

struct Row
{
    // Values in the column order of SELECT *. The restores take index 0 as the row's id, so id has
    // to be the first column of the tables whose children they look up.
    QVariantList values;
};

// Owns one statement that is prepared once and run again for each parent, so the cost of parsing
// SQL stays out of the repeated reads.
class ChildReader
{
public:
    // Table and column names are joined into the text because SQLite can bind values but not
    // identifiers; only the parent id is a parameter. The ifnull test lets rows with a NULL
    // isDeleted count as present.
    ChildReader(DirectDb &db, const char *table, const char *column)
    {
        const QByteArray sql
            = QByteArray("SELECT * FROM ") + table + " WHERE ifnull(isDeleted,0)=0 AND " + column + "=?";
        m_statement = db.prepare(sql.constData());
    }
    ~ChildReader() { sqlite3_finalize(m_statement); }

    QList<Row> read(qint64 parent)
    {
        QList<Row> rows;
        // Parameters are numbered from 1. Binding needs a statement that is not in the middle of a
        // run, which the reset at the end of the previous read ensures.
        sqlite3_bind_int64(m_statement, 1, parent);
        const int columns = sqlite3_column_count(m_statement);
        while (sqlite3_step(m_statement) == SQLITE_ROW) {
            Row row;
            row.values.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // SQLite types belong to the stored value, not the column, so the type is asked
                // for again in each row.
                switch (sqlite3_column_type(m_statement, c)) {
                case SQLITE_INTEGER:
                    row.values.append(qlonglong(sqlite3_column_int64(m_statement, c)));
                    break;
                case SQLITE_FLOAT: row.values.append(sqlite3_column_double(m_statement, c)); break;
                case SQLITE_TEXT:
                    // The text is copied into a QString because SQLite's buffer is valid only
                    // until the next step or reset. Passing the byte count avoids a search for the
                    // terminator.
                    row.values.append(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, c)),
                            sqlite3_column_bytes(m_statement, c)));
                    break;
                // NULL and blob values become an empty QVariant rather than being skipped, so
                // later values keep their column index.
                default: row.values.append(QVariant()); break;
                }
            }
            rows.append(std::move(row));
        }
        // Ends the run so that the statement can be bound to the next parent; the rows already
        // returned are copies and are unaffected.
        sqlite3_reset(m_statement);
        return rows;
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The hand-written restore: per order its child rows, per line and per
// return theirs, each table through one prepared statement.
class DirectRestore
{
public:
    // Opens the connection and prepares the 13 statements up front, outside the timed loop. It
    // needs environment to be set and the database file to exist already.
    DirectRestore()
        : db(environment->path(QStringLiteral("run1/tavrix_version_9.db")),
            MyDbModel::defaultPassword().toUtf8())
        , orders(db, "restaurantOrder", "shiftId")
        , lines(db, "restaurantOrderItem", "restaurantOrderId")
        , addOns(db, "restaurantOrderItemSupplementaryOption", "restaurantOrderItemId")
        , lineUpdates(db, "restaurantOrderItemReturn", "restaurantOrderItemId")
        , payments(db, "restaurantOrderPayment", "restaurantOrderId")
        , outside(db, "restaurantOrderPaymentOutSideSource", "restaurantOrderId")
        , coupons(db, "restaurantOrderCoupon", "restaurantOrderId")
        , returns(db, "restaurantOrderReturn", "restaurantOrderId")
        , batches(db, "restaurantOrderKitchenOperation", "restaurantOrderId")
        , deposits(db, "orderInsurance", "restaurantOrderId")
        , returnPayments(db, "restaurantOrderPayment", "restaurantOrderReturnId")
        , returnOutside(db, "restaurantOrderPaymentOutSideSource", "restaurantOrderReturnId")
        , returnUpdates(db, "restaurantOrderItemReturn", "restaurantOrderReturnId")
    { }

    // Walks the tree with one query per parent and table. An order with 5 lines and one return
    // costs 20 reads: 1 for lines, 10 below them, 5 for its other children, 1 for returns and 3
    // below the return. With the query for the orders, that makes 4001 for the shift.
    qint64 run()
    {
        qint64 rows = 0;
        // read drains and resets its statement before returning, so the nested calls can reuse the
        // same readers while this list is being walked.
        for (const Row &order : orders.read(shiftId)) {
            const qint64 orderId = order.values.at(0).toLongLong();
            ++rows;
            for (const Row &line : lines.read(orderId)) {
                const qint64 lineId = line.values.at(0).toLongLong();
                rows += 1 + addOns.read(lineId).size() + lineUpdates.read(lineId).size();
            }
            rows += payments.read(orderId).size() + outside.read(orderId).size()
                + coupons.read(orderId).size() + batches.read(orderId).size() + deposits.read(orderId).size();
            for (const Row &ret : returns.read(orderId)) {
                const qint64 returnId = ret.values.at(0).toLongLong();
                rows += 1 + returnPayments.read(returnId).size() + returnOutside.read(returnId).size();
                // Read but not added to rows, because the same item returns were already counted
                // through their lines. DoNotOptimize keeps the result in use, so the work remains
                // part of the timing.
                benchmark::DoNotOptimize(returnUpdates.read(returnId));
            }
        }
        return rows;
    }

private:
    // Has to stay declared before the readers: members are built in this order and destroyed in
    // reverse, so the statements are prepared on an open connection and finalized before it goes
    // away.
    DirectDb db;
    ChildReader orders, lines, addOns, lineUpdates, payments, outside, coupons, returns, batches, deposits,
        returnPayments, returnOutside, returnUpdates;
};

void BM_RestoreShift_Direct(benchmark::State &state)
{
    // Built before the loop, so the iterations time only the reads and not the opening or
    // preparing.
    DirectRestore restore;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = restore.run();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RestoreShift_Direct)->Unit(benchmark::kMillisecond);

// The set-based hand-written restore: 13 statements, each child table read
// once for all the shift's parents through "IN (subquery)", the rows grouped
// by their parent's key in memory.
class SetRestore
{
public:
    SetRestore()
        : db(environment->path(QStringLiteral("run1/tavrix_version_9.db")),
            MyDbModel::defaultPassword().toUtf8())
    {
        // These three id queries nest into one another, so each finished statement holds exactly
        // one parameter, the shift id. They repeat the isDeleted test so that children of a
        // deleted order, line or return are left out, as they are when walking parent by parent.
        const QByteArray orders = "SELECT id FROM restaurantOrder WHERE ifnull(isDeleted,0)=0 AND shiftId=?";
        const QByteArray lines = "SELECT id FROM restaurantOrderItem WHERE ifnull(isDeleted,0)=0 AND "
                                 "restaurantOrderId IN ("
            + orders + ")";
        const QByteArray returns = "SELECT id FROM restaurantOrderReturn WHERE ifnull(isDeleted,0)=0 AND "
                                   "restaurantOrderId IN ("
            + orders + ")";
        // No parent column is given, so all orders fall into the single group -1.
        m_orders = prepare("SELECT * FROM restaurantOrder WHERE ifnull(isDeleted,0)=0 AND shiftId=?");
        m_lines = children("restaurantOrderItem", "restaurantOrderId", orders);
        m_addOns = children("restaurantOrderItemSupplementaryOption", "restaurantOrderItemId", lines);
        m_lineUpdates = children("restaurantOrderItemReturn", "restaurantOrderItemId", lines);
        m_payments = children("restaurantOrderPayment", "restaurantOrderId", orders);
        m_outside = children("restaurantOrderPaymentOutSideSource", "restaurantOrderId", orders);
        m_coupons = children("restaurantOrderCoupon", "restaurantOrderId", orders);
        m_returns = children("restaurantOrderReturn", "restaurantOrderId", orders);
        m_batches = children("restaurantOrderKitchenOperation", "restaurantOrderId", orders);
        m_deposits = children("orderInsurance", "restaurantOrderId", orders);
        m_returnPayments = children("restaurantOrderPayment", "restaurantOrderReturnId", returns);
        m_returnOutside = children("restaurantOrderPaymentOutSideSource", "restaurantOrderReturnId", returns);
        m_returnUpdates = children("restaurantOrderItemReturn", "restaurantOrderReturnId", returns);
    }
    // The body runs before the members are destroyed, so the statements are finalized while db
    // still exists.
    ~SetRestore()
    {
        for (Reader *reader : m_readers) {
            sqlite3_finalize(reader->statement);
            delete reader;
        }
    }

    qint64 run()
    {
        // value yields an empty list when the shift has no orders, and the loop below then counts
        // 0.
        const QList<Row> orders = read(*m_orders).value(-1);
        // All the tables are read in full before the walk starts, so the loops below do only hash
        // lookups. The number of queries stays at 13 however many orders there are.
        const Groups lines = read(*m_lines);
        const Groups addOns = read(*m_addOns);
        const Groups lineUpdates = read(*m_lineUpdates);
        const Groups payments = read(*m_payments);
        const Groups outside = read(*m_outside);
        const Groups coupons = read(*m_coupons);
        const Groups returns = read(*m_returns);
        const Groups batches = read(*m_batches);
        const Groups deposits = read(*m_deposits);
        const Groups returnPayments = read(*m_returnPayments);
        const Groups returnOutside = read(*m_returnOutside);
        const Groups returnUpdates = read(*m_returnUpdates);
        qint64 rows = 0;
        for (const Row &order : orders) {
            const qint64 orderId = order.values.at(0).toLongLong();
            ++rows;
            // value returns an empty list for a parent without children and adds no entry to the
            // hash. The list is implicitly shared, so the lookup does not copy the rows.
            for (const Row &line : lines.value(orderId)) {
                const qint64 lineId = line.values.at(0).toLongLong();
                rows += 1 + addOns.value(lineId).size() + lineUpdates.value(lineId).size();
            }
            rows += payments.value(orderId).size() + outside.value(orderId).size()
                + coupons.value(orderId).size() + batches.value(orderId).size()
                + deposits.value(orderId).size();
            for (const Row &ret : returns.value(orderId)) {
                const qint64 returnId = ret.values.at(0).toLongLong();
                rows += 1 + returnPayments.value(returnId).size() + returnOutside.value(returnId).size();
                // Looked up to match the work of the other restore, but not counted, since these
                // rows are already in the total through lineUpdates.
                benchmark::DoNotOptimize(returnUpdates.value(returnId));
            }
        }
        return rows;
    }

private:
    using Groups = QHash<qint64, QList<Row>>;
    struct Reader
    {
        sqlite3_stmt *statement;
        int parentColumn; // -1: one group
    };

    // Finds the position of the parent's key once, at preparation, so that read can index it
    // directly in each row. The comparison is case-sensitive, so the name must be spelled as in
    // the table's definition. The new reader is also stored in m_readers, which the destructor
    // uses to free it.
    Reader *prepare(const QByteArray &sql, const char *parentColumn = nullptr)
    {
        auto *reader = new Reader {db.prepare(sql.constData()), -1};
        if (parentColumn) {
            for (int c = 0; c < sqlite3_column_count(reader->statement); ++c) {
                if (qstrcmp(sqlite3_column_name(reader->statement, c), parentColumn) == 0) {
                    reader->parentColumn = c;
                }
            }
        }
        m_readers.append(reader);
        return reader;
    }
    // The column serves twice: it filters the rows and becomes their grouping key. For add-ons the
    // filter reads restaurantOrderItemId IN (lines whose restaurantOrderId is IN (orders of the
    // shift)).
    Reader *children(const char *table, const char *column, const QByteArray &parents)
    {
        return prepare(QByteArray("SELECT * FROM ") + table + " WHERE ifnull(isDeleted,0)=0 AND " + column
                + " IN (" + parents + ")",
            column);
    }

    Groups read(Reader &reader)
    {
        Groups groups;
        sqlite3_stmt *statement = reader.statement;
        // The same value suits each statement, because its only parameter is the shift id in the
        // innermost query.
        sqlite3_bind_int64(statement, 1, shiftId);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            row.values.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER: row.values.append(qlonglong(sqlite3_column_int64(statement, c))); break;
                case SQLITE_FLOAT: row.values.append(sqlite3_column_double(statement, c)); break;
                case SQLITE_TEXT:
                    row.values.append(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                            sqlite3_column_bytes(statement, c)));
                    break;
                default: row.values.append(QVariant()); break;
                }
            }
            // Add-ons 11 and 12, for example, both carry line id 6 and end up together under key
            // 6. The key has to be taken before the row is moved into its group on the next line.
            const qint64 parent
                = reader.parentColumn < 0 ? -1 : row.values.at(reader.parentColumn).toLongLong();
            groups[parent].append(std::move(row));
        }
        // Makes the statement ready for the next iteration's bind.
        sqlite3_reset(statement);
        return groups;
    }

    DirectDb db;
    QList<Reader *> m_readers;
    // Plain aliases into m_readers, which holds the owned pointers; they are not deleted
    // separately.
    Reader *m_orders, *m_lines, *m_addOns, *m_lineUpdates, *m_payments, *m_outside, *m_coupons, *m_returns,
        *m_batches, *m_deposits, *m_returnPayments, *m_returnOutside, *m_returnUpdates;
};

void BM_RestoreShift_SetBased(benchmark::State &state)
{
    SetRestore restore;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = restore.run();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RestoreShift_SetBased)->Unit(benchmark::kMillisecond);

// The preload alternated with the set-based restore, so that the machine's
// drifting load falls on both alike; the counters give both mean times and
// their ratio.
QCoro::Task<void> pairedLoop(benchmark::State &state, SetRestore *direct)
{
    using Clock = std::chrono::steady_clock;
    // Summed by hand because the benchmark's own time covers both restores of an iteration
    // together.
    double recordsTotal = 0;
    double directTotal = 0;
    for (auto _ : state) {
        const auto recordsStart = Clock::now();
        const QList<RestaurantOrder> orders = co_await RestaurantOrder::shiftOrders(shiftId);
        const qint64 recordRows = countRows(orders);
        // One time stamp ends the first measurement and starts the second. countRows falls inside
        // the first because the other side also walks and counts its rows within run.
        const auto directStart = Clock::now();
        const qint64 directRows = direct->run();
        const auto end = Clock::now();
        // The ratio means something only if both sides restored the same amount, so unequal counts
        // mark the run as failed.
        if (recordRows != directRows) {
            state.SkipWithError("the two restores read different rows");
        }
        recordsTotal += std::chrono::duration<double, std::milli>(directStart - recordsStart).count();
        directTotal += std::chrono::duration<double, std::milli>(end - directStart).count();
    }
    state.counters["records_ms"] = recordsTotal / double(state.iterations());
    state.counters["set_based_ms"] = directTotal / double(state.iterations());
    // Both totals cover the same iterations, so this equals the ratio of the means. Totals of 30
    // ms and 20 ms give 1.5, and a value above 1 means the preload was slower.
    state.counters["ratio"] = recordsTotal / directTotal;
}

void BM_RestoreShiftPaired(benchmark::State &state)
{
    // Lives on this stack frame while the coroutine uses its address, which holds because waitFor
    // returns only after the loop has finished.
    SetRestore direct;
    QCoro::waitFor(pairedLoop(state, &direct));
}
BENCHMARK(BM_RestoreShiftPaired)->Unit(benchmark::kMillisecond);
} // namespace

// The order matters: the application has to exist before waitFor is used, the fresh folder has to
// be chosen before fillShift writes to the database, and the data has to be there before the
// benchmarks read it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchEnvironment env;
    environment = &env;
    env.useFreshDatabaseFolder();
    QCoro::waitFor(fillShift());
    const int result = BenchRun::benchmarks(argc, argv);
    // env is a local object, so the shared pointer is cleared before it is destroyed.
    environment = nullptr;
    return result;
}
