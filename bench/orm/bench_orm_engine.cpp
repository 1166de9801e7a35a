// The database engine through its worker beside the same work done directly
// with prepared sqlite3 statements on a connection with the same key.
#include "bench_support.h"

#include "data/models/my_db_model.h"
#include "orm/norvane_provider.h"
#include "orm/norvane_table_base.h"
#include "orm/schema_statements.h"
#include "common/bench_run.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace {
// Set by main before the benchmarks run and cleared after them; the functions below use it without
// a check, so they must not be called outside that span.
BenchEnvironment *environment = nullptr;

// The direct connections are opened with the same key as the program's database, so that both
// sides bear the same work for it.
QByteArray key()
{
    return MyDbModel::defaultPassword().toUtf8();
}
// The seven columns are filled by position. withdrawalValues, bindWithdrawal and the argument
// lists in the batch loops must keep to this order and to the same values, or the two sides would
// no longer insert equal rows.
const char *insertSql
    = "INSERT INTO withdrawal (shiftId, reason, notes, amount, sent_to_server, vat_rate, isDeleted) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)";

// The row for the worker's insert. The first list names the columns and the second gives their
// values in the same order, so the two must stay equally long.
RowMap withdrawalValues(int i)
{
    return RowMap({QStringLiteral("shiftId"), QStringLiteral("reason"), QStringLiteral("notes"),
                      QStringLiteral("amount"), QStringLiteral("sent_to_server"), QStringLiteral("vat_rate"),
                      QStringLiteral("isDeleted")},
        {1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0});
}

// Sets the same row on a prepared statement, whose parameters count from 1. SQLITE_TRANSIENT makes
// SQLite copy the text at once, which the note needs: its buffer is gone when this function
// returns, before the statement is stepped. The -1 tells SQLite to read the constant text up to
// its terminating zero.
void bindWithdrawal(sqlite3_stmt *statement, int i)
{
    const QByteArray note = QStringLiteral("note %1").arg(i).toUtf8();
    sqlite3_bind_int64(statement, 1, 1);
    sqlite3_bind_text(statement, 2, "supplies", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, note.constData(), static_cast<int>(note.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(statement, 4, 12.5);
    sqlite3_bind_int64(statement, 5, 0);
    sqlite3_bind_double(statement, 6, 15.0);
    sqlite3_bind_int64(statement, 7, 0);
}

// The program's file, created and initialised once.
NorvaneProvider ensureProgramDatabase()
{
    // Callers run this before their timed loop. Waiting for a trivial query has the file opened
    // and initialised here, so that the first measured operation does not include it.
    environment->useFreshDatabaseFolder();
    NorvaneProvider db(std::make_shared<MyDbModel>(), QStringLiteral("withdrawal"));
    QCoro::waitFor(db.execDataTable(QStringLiteral("SELECT 1")));
    return db;
}

// A second file with the same schema for the direct figures.
void ensureDirectDatabase(DirectDb &direct)
{
    for (const auto &table : MyDbModel().tables()) {
        // The statement becomes repeatable: "Create table x" turns into "Create table if not
        // exists x". The replacement is case-sensitive, so it relies on the table's SQL being
        // written with exactly this capitalisation.
        const QByteArray sql
            = table->_createTableSQL()
                  .replace(QStringLiteral("Create table"), QStringLiteral("Create table if not exists"))
                  .toUtf8();
        direct.exec(sql.constData());
        // The indexes come after their table, which has to exist before one can be created on it.
        for (const QString &index : checkTableIndexes(*table)) {
            direct.exec(index.toUtf8().constData());
        }
    }
}

// --- opening and initialising an unchanged file ---------------------------------

void BM_OpenAndInitialise_Worker(benchmark::State &state)
{
    // The file is made beforehand, so the loop opens one that already has its tables.
    ensureProgramDatabase();
    for (auto _ : state) {
        // Drops the connections held by the registry, so that the query below has to open the file
        // again instead of using one left open. The closing is part of the measured time.
        NorvaneConnectionRegistry::instance().closeAll();
        const NorvaneProvider db(std::make_shared<MyDbModel>());
        benchmark::DoNotOptimize(QCoro::waitFor(db.execDataTable(QStringLiteral("SELECT 1"))));
    }
}
BENCHMARK(BM_OpenAndInitialise_Worker)->Unit(benchmark::kMillisecond);

void BM_OpenAndInitialise_Direct(benchmark::State &state)
{
    const QString path = environment->freshDirectPath();
    {
        // The schema is built over a connection of its own, which the block ends before the timing
        // starts.
        DirectDb direct(path, key());
        ensureDirectDatabase(direct);
    }
    const auto tables = MyDbModel().tables();
    for (auto _ : state) {
        DirectDb direct(path, key());
        direct.exec("BEGIN");
        // The direct counterpart of the opening check: the file's version is read inside a
        // transaction, and then the columns of each table are listed.
        sqlite3_stmt *version = direct.prepare("PRAGMA user_version");
        sqlite3_step(version);
        benchmark::DoNotOptimize(sqlite3_column_int(version, 0));
        sqlite3_finalize(version);
        direct.exec("COMMIT");
        for (const auto &table : tables) {
            const QByteArray sql
                = (QStringLiteral("PRAGMA table_info(`") + table->tableName + QStringLiteral("`)")).toUtf8();
            sqlite3_stmt *info = direct.prepare(sql.constData());
            while (sqlite3_step(info) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(info, 1));
            }
            // A statement has to be finalised before its connection goes, as SQLite does not fully
            // close a connection that still has one.
            sqlite3_finalize(info);
        }
    }
}
BENCHMARK(BM_OpenAndInitialise_Direct)->Unit(benchmark::kMillisecond);

// --- one insert round trip --------------------------------------------------------

QCoro::Task<void> insertLoop(benchmark::State &state, NorvaneProvider db)
{
    // The first row is "note 1", and the number goes on rising through the run, so the rows
    // differ.
    int i = 0;
    for (auto _ : state) {
        const RowMap values = withdrawalValues(++i);
        // The next insert starts after this one's answer is back, so an iteration is one full
        // round trip and no two inserts overlap.
        const auto id = co_await db.insert(values);
        if (!id) {
            state.SkipWithError("insert failed");
        }
    }
}

// Argument 1: both connections run with synchronous=OFF, which takes the
// disk's flush time (shared with whatever else the machine does) out of the
// comparison and leaves the cost of the round trip itself.
void applySynchronousSetting(benchmark::State &state, const NorvaneProvider &db)
{
    // The setting belongs to a connection and not to the file, so it is applied after each opening
    // and on both sides. SQLite does not let it be changed inside a transaction, so this comes
    // before any batch.
    if (state.range(0) == 1) {
        QCoro::waitFor(db.execSQL(QStringLiteral("PRAGMA synchronous=OFF")));
    }
}

// The same for the direct connection, so that one argument gives both sides the same setting.
void applySynchronousSetting(benchmark::State &state, DirectDb &db)
{
    if (state.range(0) == 1) {
        db.exec("PRAGMA synchronous=OFF");
    }
}

void BM_Insert_Worker(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    applySynchronousSetting(state, db);
    // The coroutine holds a reference to state, which stays valid because waitFor runs the event
    // loop here until the coroutine has finished.
    QCoro::waitFor(insertLoop(state, db));
}
// Argument 0 leaves the synchronous setting as it is when the connection is opened.
BENCHMARK(BM_Insert_Worker)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Insert_Direct(benchmark::State &state)
{
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    applySynchronousSetting(state, direct);
    // Prepared once, so the loop measures binding and running the statement without parsing its
    // SQL.
    sqlite3_stmt *insert = direct.prepare(insertSql);
    int i = 0;
    // No transaction is opened around the insert, so SQLite commits each row by itself.
    for (auto _ : state) {
        bindWithdrawal(insert, ++i);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError("insert failed");
        }
        // The row's id is fetched because the worker's insert gives one back too.
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(direct.db));
        // A statement that has been stepped must be reset before values can be bound to it again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}
BENCHMARK(BM_Insert_Direct)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- 1,000 inserts in one batch -------------------------------------------------------

QCoro::Task<void> batchLoop(benchmark::State &state, NorvaneProvider db)
{
    const QString sql = QString::fromLatin1(insertSql);
    int i = 0;
    for (auto _ : state) {
        // The list is built inside the loop, so its cost counts towards the worker's batch, as the
        // binding counts towards the direct one. Iteration 2 writes notes 1001 to 2000.
        QList<SqlStatement> statements;
        statements.reserve(1000);
        for (int n = 0; n < 1000; ++n) {
            ++i;
            statements.append(SqlStatement(
                sql, {1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0}));
        }
        // The thousand statements go over in one call, so the cost of a round trip is spread over
        // all of them.
        const BoolCommitResult result = co_await db.execSQLList(statements);
        if (!result.success) {
            state.SkipWithError("batch failed");
        }
    }
}

void BM_Batch1000_Worker(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    applySynchronousSetting(state, db);
    QCoro::waitFor(batchLoop(state, db));
}
BENCHMARK(BM_Batch1000_Worker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Batch1000_Direct(benchmark::State &state)
{
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    applySynchronousSetting(state, direct);
    sqlite3_stmt *insert = direct.prepare(insertSql);
    int i = 0;
    for (auto _ : state) {
        // One transaction holds the thousand rows, so there is one commit, and one flush at most
        // points of comparison, instead of a thousand.
        direct.exec("BEGIN");
        for (int n = 0; n < 1000; ++n) {
            bindWithdrawal(insert, ++i);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
            }
            sqlite3_reset(insert);
        }
        direct.exec("COMMIT");
    }
    // Finalised while the connection still exists, as direct is destroyed on leaving the function.
    sqlite3_finalize(insert);
}
BENCHMARK(BM_Batch1000_Direct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- the same work alternated in short rounds -----------------------------------------
// The machine is shared, so its load drifts during a run. Each iteration here
// runs a round of the worker's work and then the same round done directly,
// and the counters give both mean times and their ratio.

using Clock = std::chrono::steady_clock;

// Converts to a floating-point count, so fractions of a microsecond are kept when the rounds are
// added up.
double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Turns the two totals into means and a ratio; perIteration is the number of operations one side
// does in an iteration. With 50 iterations of 20 inserts, totals of 80,000 and 40,000 µs give 80
// and 40 µs an insert and a ratio of 2. It is called after the loop, when the iteration count is
// final.
void reportPair(benchmark::State &state, double workerTotal, double directTotal, double perIteration)
{
    const double rounds = double(state.iterations()) * perIteration;
    state.counters["worker_us"] = workerTotal / rounds;
    state.counters["direct_us"] = directTotal / rounds;
    state.counters["ratio"] = workerTotal / directTotal;
}

// Rounds this short put the two sides close together in time, while each is still long enough to
// be little affected by the reading of the clock.
constexpr int insertsPerRound = 20;

// The direct database is passed by pointer and stays owned by the caller, which waits for the
// coroutine before letting it go. The row number runs on across both sides: the worker writes
// notes 1 to 20, the direct side 21 to 40, and the next round starts at 41.
QCoro::Task<void> pairedInsertLoop(benchmark::State &state, NorvaneProvider db, DirectDb *direct)
{
    sqlite3_stmt *insert = direct->prepare(insertSql);
    double workerTotal = 0;
    double directTotal = 0;
    int i = 0;
    for (auto _ : state) {
        const auto workerStart = Clock::now();
        for (int n = 0; n < insertsPerRound; ++n) {
            const RowMap values = withdrawalValues(++i);
            if (!co_await db.insert(values)) {
                state.SkipWithError("insert failed");
            }
        }
        // This reading ends the worker's round and starts the direct one, so no time falls between
        // the two.
        const auto directStart = Clock::now();
        for (int n = 0; n < insertsPerRound; ++n) {
            bindWithdrawal(insert, ++i);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
            }
            sqlite3_reset(insert);
        }
        const auto end = Clock::now();
        workerTotal += microseconds(directStart - workerStart);
        directTotal += microseconds(end - directStart);
    }
    sqlite3_finalize(insert);
    reportPair(state, workerTotal, directTotal, insertsPerRound);
}

void BM_InsertPaired(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    // Each side is opened, given its tables and then given the setting, all before the timed loop.
    applySynchronousSetting(state, db);
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    applySynchronousSetting(state, direct);
    QCoro::waitFor(pairedInsertLoop(state, db, &direct));
}
// The time printed is that of a whole iteration, 40 inserts; the counters give the time of one.
BENCHMARK(BM_InsertPaired)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QCoro::Task<void> pairedBatchLoop(benchmark::State &state, NorvaneProvider db, DirectDb *direct)
{
    const QString sql = QString::fromLatin1(insertSql);
    sqlite3_stmt *insert = direct->prepare(insertSql);
    double workerTotal = 0;
    double directTotal = 0;
    int i = 0;
    for (auto _ : state) {
        const auto workerStart = Clock::now();
        // Building the statements falls within the worker's time, since a caller of execSQLList
        // has to do it as well.
        QList<SqlStatement> statements;
        statements.reserve(1000);
        for (int n = 0; n < 1000; ++n) {
            ++i;
            statements.append(SqlStatement(
                sql, {1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0}));
        }
        const BoolCommitResult result = co_await db.execSQLList(statements);
        if (!result.success) {
            state.SkipWithError("batch failed");
        }
        const auto directStart = Clock::now();
        // The direct side's time covers the transaction from BEGIN to COMMIT, with the binding of
        // the rows.
        direct->exec("BEGIN");
        for (int n = 0; n < 1000; ++n) {
            bindWithdrawal(insert, ++i);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
            }
            sqlite3_reset(insert);
        }
        direct->exec("COMMIT");
        const auto end = Clock::now();
        workerTotal += microseconds(directStart - workerStart);
        directTotal += microseconds(end - directStart);
    }
    sqlite3_finalize(insert);
    // With 1 as the last argument the counters give the time of a whole batch of 1,000 rows, not
    // of one row.
    reportPair(state, workerTotal, directTotal, 1);
}

void BM_Batch1000Paired(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    applySynchronousSetting(state, db);
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    applySynchronousSetting(state, direct);
    QCoro::waitFor(pairedBatchLoop(state, db, &direct));
}
BENCHMARK(BM_Batch1000Paired)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 1,000 rows through the batch path (batchStart, one execSQL per row that
// joins the open batch, batchCommit), through execSQLList, and directly, the
// three alternated; the ratios are each path's time over the direct one.
QCoro::Task<void> pairedBatchPathsLoop(benchmark::State &state, NorvaneProvider db, DirectDb *direct)
{
    const QString sql = QString::fromLatin1(insertSql);
    sqlite3_stmt *insert = direct->prepare(insertSql);
    double batchTotal = 0;
    double listTotal = 0;
    double directTotal = 0;
    // One iteration uses 3,000 numbers: the batch path writes notes 1 to 1000, the list 1001 to
    // 2000 and the direct side 2001 to 3000.
    int i = 0;
    for (auto _ : state) {
        const auto batchStart = Clock::now();
        // A true answer means a batch was already open, and rows added now would join that one and
        // spoil the count checked at the commit.
        if (co_await db.batchStart()) {
            state.SkipWithError("a batch was already open");
        }
        for (int n = 0; n < 1000; ++n) {
            ++i;
            // Built before the co_await: GCC 12 cannot keep a braced list inside one.
            QVariantList args {
                1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0};
            // Unlike execSQLList, this path awaits an answer for each row, so the difference
            // between the two ratios shows what a thousand separate calls cost. The arguments are
            // moved out, which is why they are built anew for each row.
            const BoolResult added = co_await db.execSQL(sql, std::move(args));
            if (!added.success) {
                state.SkipWithError("a row did not join the batch");
            }
        }
        const std::optional<QVariantList> committed = co_await db.batchCommit();
        // The commit gives back one result per statement, so besides an empty answer, any number
        // other than 1000 counts as a failure.
        if (!committed || committed->size() != 1000) {
            state.SkipWithError("batch failed");
        }
        // Ends the batch path's time; the list is built after it and belongs to the second path.
        const auto listStart = Clock::now();
        QList<SqlStatement> statements;
        statements.reserve(1000);
        for (int n = 0; n < 1000; ++n) {
            ++i;
            statements.append(SqlStatement(
                sql, {1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0}));
        }
        const BoolCommitResult result = co_await db.execSQLList(statements);
        if (!result.success) {
            state.SkipWithError("execSQLList failed");
        }
        const auto directStart = Clock::now();
        direct->exec("BEGIN");
        for (int n = 0; n < 1000; ++n) {
            bindWithdrawal(insert, ++i);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
            }
            sqlite3_reset(insert);
        }
        direct->exec("COMMIT");
        const auto end = Clock::now();
        batchTotal += microseconds(listStart - batchStart);
        listTotal += microseconds(directStart - listStart);
        directTotal += microseconds(end - directStart);
    }
    sqlite3_finalize(insert);
    // Three paths do not fit reportPair, so the means and ratios are worked out here, per batch of
    // 1,000 rows. Both ratios share the direct total as their divisor and can be compared with
    // each other.
    const double rounds = double(state.iterations());
    state.counters["batch_path_us"] = batchTotal / rounds;
    state.counters["exec_sql_list_us"] = listTotal / rounds;
    state.counters["direct_us"] = directTotal / rounds;
    state.counters["batch_path_ratio"] = batchTotal / directTotal;
    state.counters["exec_sql_list_ratio"] = listTotal / directTotal;
}

void BM_Batch1000PathsPaired(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    applySynchronousSetting(state, db);
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    applySynchronousSetting(state, direct);
    QCoro::waitFor(pairedBatchPathsLoop(state, db, &direct));
}
BENCHMARK(BM_Batch1000PathsPaired)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndInitialisePaired(benchmark::State &state)
{
    ensureProgramDatabase();
    const QString path = environment->freshDirectPath();
    {
        DirectDb direct(path, key());
        ensureDirectDatabase(direct);
    }
    const auto tables = MyDbModel().tables();
    double workerTotal = 0;
    double directTotal = 0;
    for (auto _ : state) {
        const auto workerStart = Clock::now();
        // Closes the connection left by the previous iteration, so that the worker's time holds
        // one closing and one opening.
        NorvaneConnectionRegistry::instance().closeAll();
        const NorvaneProvider db(std::make_shared<MyDbModel>());
        benchmark::DoNotOptimize(QCoro::waitFor(db.execDataTable(QStringLiteral("SELECT 1"))));
        const auto directStart = Clock::now();
        {
            // The inner block ends this connection before the last clock reading, so the direct
            // time holds its closing too, as the worker's does.
            DirectDb direct(path, key());
            direct.exec("BEGIN");
            sqlite3_stmt *version = direct.prepare("PRAGMA user_version");
            sqlite3_step(version);
            benchmark::DoNotOptimize(sqlite3_column_int(version, 0));
            sqlite3_finalize(version);
            direct.exec("COMMIT");
            for (const auto &table : tables) {
                const QByteArray sql
                    = (QStringLiteral("PRAGMA table_info(`") + table->tableName + QStringLiteral("`)"))
                          .toUtf8();
                sqlite3_stmt *info = direct.prepare(sql.constData());
                while (sqlite3_step(info) == SQLITE_ROW) {
                    benchmark::DoNotOptimize(sqlite3_column_text(info, 1));
                }
                sqlite3_finalize(info);
            }
        }
        const auto end = Clock::now();
        workerTotal += microseconds(directStart - workerStart);
        directTotal += microseconds(end - directStart);
    }
    reportPair(state, workerTotal, directTotal, 1);
}
BENCHMARK(BM_OpenAndInitialisePaired)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // The application comes first because waitFor needs an event loop to run the coroutines in.
    QCoreApplication app(argc, argv);
    BenchEnvironment env;
    // The environment lives on this stack frame, so the pointer is set before the benchmarks start
    // and cleared before the object goes.
    environment = &env;
    const int result = BenchRun::benchmarks(argc, argv);
    environment = nullptr;
    return result;
}
