// The database engine through its worker beside the same work done directly
// with prepared sqlite3 statements on a connection with the same key.
#include "bench_support.h"

#include "orm/my_db_model.h"
#include "orm/norvane_provider.h"
#include "orm/norvane_table_base.h"
#include "orm/schema_statements.h"

#include <qcoro/qcorotask.h>

namespace {
BenchEnvironment *environment = nullptr;

QByteArray key()
{
    return MyDbModel::defaultPassword().toUtf8();
}
const char *insertSql
    = "INSERT INTO withdrawal (shiftId, reason, notes, amount, sent_to_server, vat_rate, isDeleted) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)";

RowMap withdrawalValues(int i)
{
    return RowMap({QStringLiteral("shiftId"), QStringLiteral("reason"), QStringLiteral("notes"),
                      QStringLiteral("amount"), QStringLiteral("sent_to_server"), QStringLiteral("vat_rate"),
                      QStringLiteral("isDeleted")},
        {1, QStringLiteral("supplies"), QStringLiteral("note %1").arg(i), 12.5, 0, 15.0, 0});
}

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
    environment->useFreshDatabaseFolder();
    NorvaneProvider db(std::make_shared<MyDbModel>(), QStringLiteral("withdrawal"));
    QCoro::waitFor(db.execDataTable(QStringLiteral("SELECT 1")));
    return db;
}

// A second file with the same schema for the direct figures.
void ensureDirectDatabase(DirectDb &direct)
{
    for (const auto &table : MyDbModel().tables()) {
        const QByteArray sql
            = table->_createTableSQL()
                  .replace(QStringLiteral("Create table"), QStringLiteral("Create table if not exists"))
                  .toUtf8();
        direct.exec(sql.constData());
        for (const QString &index : checkTableIndexes(*table)) {
            direct.exec(index.toUtf8().constData());
        }
    }
}

// --- opening and initialising an unchanged file ---------------------------------

void BM_OpenAndInitialise_Worker(benchmark::State &state)
{
    ensureProgramDatabase();
    for (auto _ : state) {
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
        DirectDb direct(path, key());
        ensureDirectDatabase(direct);
    }
    const auto tables = MyDbModel().tables();
    for (auto _ : state) {
        DirectDb direct(path, key());
        direct.exec("BEGIN");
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
            sqlite3_finalize(info);
        }
    }
}
BENCHMARK(BM_OpenAndInitialise_Direct)->Unit(benchmark::kMillisecond);

// --- one insert round trip --------------------------------------------------------

QCoro::Task<void> insertLoop(benchmark::State &state, NorvaneProvider db)
{
    int i = 0;
    for (auto _ : state) {
        const RowMap values = withdrawalValues(++i);
        const auto id = co_await db.insert(values);
        if (!id) {
            state.SkipWithError("insert failed");
        }
    }
}

void BM_Insert_Worker(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    QCoro::waitFor(insertLoop(state, db));
}
BENCHMARK(BM_Insert_Worker)->Unit(benchmark::kMicrosecond);

void BM_Insert_Direct(benchmark::State &state)
{
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    sqlite3_stmt *insert = direct.prepare(insertSql);
    int i = 0;
    for (auto _ : state) {
        bindWithdrawal(insert, ++i);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError("insert failed");
        }
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(direct.db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}
BENCHMARK(BM_Insert_Direct)->Unit(benchmark::kMicrosecond);

// --- 1,000 inserts in one batch -------------------------------------------------------

QCoro::Task<void> batchLoop(benchmark::State &state, NorvaneProvider db)
{
    const QString sql = QString::fromLatin1(insertSql);
    int i = 0;
    for (auto _ : state) {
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
    }
}

void BM_Batch1000_Worker(benchmark::State &state)
{
    const NorvaneProvider db = ensureProgramDatabase();
    QCoro::waitFor(batchLoop(state, db));
}
BENCHMARK(BM_Batch1000_Worker)->Unit(benchmark::kMillisecond);

void BM_Batch1000_Direct(benchmark::State &state)
{
    DirectDb direct(environment->freshDirectPath(), key());
    ensureDirectDatabase(direct);
    sqlite3_stmt *insert = direct.prepare(insertSql);
    int i = 0;
    for (auto _ : state) {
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
    sqlite3_finalize(insert);
}
BENCHMARK(BM_Batch1000_Direct)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchEnvironment env;
    environment = &env;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    environment = nullptr;
    return 0;
}
