/*
 * Turns query parameters and row maps into SQL and runs it on the database worker. The public
 * methods prepare their input and pass a copy of the provider to a static coroutine, which finds
 * the connection, then queues a job with call() and awaits it. Reads let errors through as
 * exceptions; row changes and statements catch them and return an empty or failed result. While a
 * batch is open for the database, updates, deletes and statements are collected in it instead of
 * running, until batchCommit() runs them in one transaction.
 */
#include "orm/norvane_provider.h"

#include "orm/crud_operations_base.h"
#include "orm/db_connection.h"
#include "orm/norvane_batch.h"
#include "orm/norvane_connection_registry.h"
#include "orm/norvane_log.h"
#include "orm/norvane_model_provider.h"
#include "orm/preload_session.h"

#include <exception>

// Coroutines here never keep a capturing lambda inside a co_await expression
// nor put co_await in a conditional expression (GCC 12 mishandles both), and
// never co_return a member or other non-local lvalue (QCoro 0.8 moves from it).

namespace {
const QString topDeleteRefusal
    = QStringLiteral("You can not use top() or page() function with delete() method");

// Only names from our own definitions reach SQL text; anything else is refused.
void requireIdentifier(const QString &name)
{
    // The ASCII test is needed because isLetterOrNumber() also accepts letters such as é. So
    // user_id passes, while an empty name, a.b and count(*) are refused.
    bool ok = !name.isEmpty();
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        throw DbError(QStringLiteral("not a column name: %1").arg(name));
    }
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Keys age and name give "age = ?, name = ?". Callers bind values.values() to these marks, so keys
// and values must come in the same order. An empty map gives an empty string.
QString assignmentsOf(const RowMap &values)
{
    QString assignments;
    for (const QString &key : values.keys()) {
        requireIdentifier(key);
        if (!assignments.isEmpty()) {
            assignments += QStringLiteral(", ");
        }
        assignments += key + QStringLiteral(" = ?");
    }
    return assignments;
}

// Wraps a result that is already known in a task, for methods that are not coroutines themselves.
QCoro::Task<BoolResult> readyResult(BoolResult result)
{
    co_return result;
}

// Because this is a coroutine, the exception is kept in the task and comes out at the caller's
// co_await, not at the call.
QCoro::Task<RowList> refusedQuery(QString message)
{
    // The co_return after the throw is never reached, but it is what makes the function a
    // coroutine.
    throw DbError(message);
    co_return RowList();
}

// A missing or empty condition gives no WHERE at all, so the statement then covers the whole
// table.
QString whereClause(const QueryParams &params)
{
    return params.where && !params.where->isEmpty() ? QStringLiteral(" WHERE ") + *params.where : QString();
}
} // namespace

// Leaves the bound connection null, so connections come from the registry. whereStr needs one ?
// for each name in primaryKeyList, in the same order, because updateOf() binds the key values in
// that order.
NorvaneProvider::NorvaneProvider(std::shared_ptr<const NorvaneModelProvider> model, QString tableName,
    QStringList primaryKeyList, QString whereStr)
    : m_model(std::move(model))
    , m_tableName(std::move(tableName))
    , m_primaryKeyList(std::move(primaryKeyList))
    , m_whereStr(std::move(whereStr))
{ }

// Keeps to the given connection and never asks the registry, which initializeDB() needs while the
// database is still being opened. The key is fixed to a single id column.
NorvaneProvider::NorvaneProvider(std::shared_ptr<const NorvaneModelProvider> model,
    std::shared_ptr<DbConnection> connection, QString tableName)
    : m_model(std::move(model))
    , m_boundConnection(std::move(connection))
    , m_tableName(std::move(tableName))
    , m_primaryKeyList({QStringLiteral("id")})
    , m_whereStr(QStringLiteral("id=?"))
{ }

QString NorvaneProvider::databaseName() const
{
    return m_model->databaseName();
}

// One map for the whole process, keyed by database name, so all providers of a database share its
// open batch. It has no lock: use it from the interface thread and never inside a job passed to
// call().
QHash<QString, std::shared_ptr<NorvaneBatch>> &NorvaneProvider::openedBatch()
{
    static QHash<QString, std::shared_ptr<NorvaneBatch>> batches;
    return batches;
}

bool NorvaneProvider::hasOpenBatch() const
{
    return openedBatch().contains(databaseName());
}

// ---- connection ------------------------------------------------------------

QCoro::Task<std::shared_ptr<DbConnection>> NorvaneProvider::db() const
{
    return dbOf(*this);
}

// Takes the provider by value, as the other static coroutines do: the copy lives in the coroutine
// frame, so a temporary provider may be destroyed while the work is still suspended.
QCoro::Task<std::shared_ptr<DbConnection>> NorvaneProvider::dbOf(NorvaneProvider self)
{
    if (self.m_boundConnection) {
        std::shared_ptr<DbConnection> bound = self.m_boundConnection;
        co_return bound;
    }
    std::shared_ptr<DbConnection> connection
        = co_await NorvaneConnectionRegistry::instance().connectionFor(self.m_model);
    co_return connection;
}

// The way without suspension: it gives the connection if one is at hand, otherwise null, and the
// caller must then await one. An unavailable table throws here, before any SQL is queued.
std::shared_ptr<DbConnection> NorvaneProvider::readyConnection(bool checkTable) const
{
    std::shared_ptr<DbConnection> connection = m_boundConnection
        ? m_boundConnection
        : NorvaneConnectionRegistry::instance().openConnection(databaseName());
    if (connection && checkTable && !m_tableName.isEmpty()) {
        if (const auto reason = connection->unavailableReason(m_tableName)) {
            NorvaneLog::write(*reason);
            throw DbError(*reason);
        }
    }
    return connection;
}

// Makes the same check as readyConnection(), but after the wait, because initializeDB() may mark
// the table unavailable while the connection is being opened.
QCoro::Task<std::shared_ptr<DbConnection>> NorvaneProvider::tableConnection(NorvaneProvider self)
{
    std::shared_ptr<DbConnection> connection = co_await dbOf(self);
    if (!self.m_tableName.isEmpty()) {
        if (const auto reason = connection->unavailableReason(self.m_tableName)) {
            NorvaneLog::write(*reason);
            throw DbError(*reason);
        }
    }
    co_return connection;
}

// ---- reads -----------------------------------------------------------------

QCoro::Task<RowList> NorvaneProvider::queryOf(
    NorvaneProvider self, QString sql, QVariantList args, bool table)
{
    // With table false, neither branch looks at the unavailable tables, so raw SQL still runs
    // after a failed initialisation. Nothing is caught here: a failed read throws at the caller's
    // co_await.
    std::shared_ptr<DbConnection> connection = self.readyConnection(table);
    if (!connection) {
        if (table) {
            connection = co_await tableConnection(self);
        } else {
            connection = co_await dbOf(self);
        }
    }
    // Table queries are selects our own code built: they may share a read
    // transaction with the reads next to them. Raw SQL runs on its own.
    auto call = connection->call<RowList>(
        [sql, args](DbSession &session) { return session.query(sql, args); }, table);
    RowList rows = co_await call;
    co_return rows;
}

QCoro::Task<RowList> NorvaneProvider::getById(QVariantList keyValues) const
{
    // The key values are bound by position, so they must follow the order of the marks in
    // m_whereStr. For "id=?" the list holds just the id.
    return queryOf(*this,
        QStringLiteral("Select * from ") + m_tableName + QStringLiteral(" where ") + m_whereStr,
        std::move(keyValues), true);
}

// Clauses are added in the fixed order that SQL demands. Throws DbError for a refused column name,
// before anything reaches the database.
QString NorvaneProvider::selectSql(const QueryParams &params) const
{
    QString sql = QStringLiteral("SELECT ");
    if (params.columns && !params.columns->isEmpty()) {
        for (const QString &column : *params.columns) {
            requireIdentifier(column);
        }
        sql += params.columns->join(QStringLiteral(", "));
    } else {
        sql += QLatin1Char('*');
    }
    sql += QStringLiteral(" FROM ") + m_tableName + whereClause(params);
    // Grouping, having and ordering are taken as SQL text, so "name DESC" works as an order,
    // although it would be refused as a column.
    if (!params.groupBy.isEmpty()) {
        sql += QStringLiteral(" GROUP BY ") + params.groupBy;
    }
    if (!params.having.isEmpty()) {
        sql += QStringLiteral(" HAVING ") + params.having;
    }
    if (!params.orderBy.isEmpty()) {
        sql += QStringLiteral(" ORDER BY ") + params.orderBy;
    }
    // Zero means no limit.
    if (params.pageSize != 0) {
        sql += QStringLiteral(" LIMIT ") + QString::number(params.pageSize);
    }
    // Despite its name this is a count of rows to skip, not a page number: the third page of 20
    // rows needs pageSize 20 and pageIndex 40, giving " LIMIT 20 OFFSET 40".
    if (params.pageIndex != 0) {
        // SQLite accepts OFFSET only after a LIMIT, and a negative limit means no upper bound. So
        // pageIndex 5 alone gives " LIMIT -1 OFFSET 5".
        if (params.pageSize == 0) {
            sql += QStringLiteral(" LIMIT -1");
        }
        sql += QStringLiteral(" OFFSET ") + QString::number(params.pageIndex);
    }
    return sql;
}

QCoro::Task<RowList> NorvaneProvider::toList(QueryParams params) const
{
    QString sql;
    try {
        sql = selectSql(params);
    } catch (const DbError &e) {
        // Hands the refusal over as a failed task, so callers meet a bad column and a failed query
        // in the same place, their co_await.
        return refusedQuery(e.message());
    }
    return queryOf(*this, sql, params.whereArgs, true);
}

QCoro::Task<void> NorvaneProvider::readTogether(std::function<void(PreloadSession &)> work) const
{
    return readTogetherOf(*this, std::move(work));
}

QCoro::Task<void> NorvaneProvider::readTogetherOf(
    NorvaneProvider self, std::function<void(PreloadSession &)> work)
{
    // The table check covers this provider's own table. Other tables read by the work are covered
    // by the reasons handed to the PreloadSession.
    std::shared_ptr<DbConnection> connection = self.readyConnection(true);
    if (!connection) {
        connection = co_await tableConnection(self);
    }
    // The job catches its own failure so that it ends the read transaction
    // first and hands back, with the failure, the refusal that caused it; the
    // refusal is logged here, on the interface thread, as a single read logs
    // it. (A preload of many records once failed here with too many bound
    // values for one statement, over the library's limit of 999: the keys go
    // in chunks of at most 512 for that.)
    auto refusal = std::make_shared<std::optional<QString>>();
    // The job runs on the database worker, so it gets its own copies of the name and of the
    // reasons instead of reaching back into the provider. The refusal is shared because the job
    // writes it and this coroutine reads it once the job has ended.
    auto call = connection->call<std::exception_ptr>(
        [work = std::move(work), name = self.databaseName(), unavailable = connection->unavailableReasons(),
            refusal](DbSession &session) -> std::exception_ptr {
            // Stays false when the session is already in a transaction, as shared reads may be.
            // Ending that one here would cut it short for the reads around this job.
            bool own = false;
            if (!session.inTransaction()) {
                try {
                    // Inside one transaction the reads see the same state of the database, and no
                    // lock is taken and released for each of them.
                    session.begin();
                    own = true;
                } catch (const DbError &) {
                    // the reads run one by one then, as they would without a preload
                }
            }
            PreloadSession reads(session, name, unavailable);
            std::exception_ptr failure;
            try {
                work(reads);
            } catch (...) {
                // Keeps the exception with its original type, to be thrown again on the caller's
                // side.
                failure = std::current_exception();
                *refusal = reads.refusal();
            }
            if (own) {
                session.rollback(); // nothing was written
            }
            return failure;
        },
        true);
    const std::exception_ptr failure = co_await call;
    // Must come before the rethrow, which leaves the function.
    if (*refusal) {
        NorvaneLog::write(**refusal);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<RowList> NorvaneProvider::execDataTable(QString sql, QVariantList args) const
{
    // Passes false for table: the SQL may name other tables, so this provider's own table is not
    // checked.
    return queryOf(*this, std::move(sql), std::move(args), false);
}

// ---- row changes -------------------------------------------------------------

QCoro::Task<std::optional<qint64>> NorvaneProvider::insert(const CrudOperationsBase &record) const
{
    // The record is turned into a map before the coroutine starts, so the reference need not stay
    // valid while the insert waits. The update() overload for records does the same.
    return insertOf(*this, record.toMap(false, true));
}

QCoro::Task<std::optional<qint64>> NorvaneProvider::insert(RowMap values) const
{
    return insertOf(*this, std::move(values));
}

// Does not look at an open batch: an insert runs at once and returns the value from
// session.insert(). Any failure, from a refused name to an unavailable table, gives nullopt
// without its reason.
QCoro::Task<std::optional<qint64>> NorvaneProvider::insertOf(NorvaneProvider self, RowMap values)
{
    try {
        QString sql;
        // SQLite has no form with an empty column list, so a row made only of defaults needs this
        // statement.
        if (values.isEmpty()) {
            sql = QStringLiteral("INSERT INTO ") + self.m_tableName + QStringLiteral(" DEFAULT VALUES");
        } else {
            QString placeholders;
            // Keys age and name give "(age, name) VALUES (?, ?)". The names go into the text and
            // are checked for that; the values are bound.
            for (const QString &key : values.keys()) {
                requireIdentifier(key);
                placeholders += placeholders.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            }
            sql = QStringLiteral("INSERT INTO ") + self.m_tableName + QStringLiteral(" (")
                + values.keys().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + placeholders
                + QLatin1Char(')');
        }
        const QVariantList args = values.values();
        std::shared_ptr<DbConnection> connection = self.readyConnection(true);
        if (!connection) {
            connection = co_await tableConnection(self);
        }
        auto call
            = connection->call<qint64>([sql, args](DbSession &session) { return session.insert(sql, args); });
        const qint64 id = co_await call;
        co_return id;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<int>> NorvaneProvider::update(const CrudOperationsBase &record) const
{
    return updateOf(*this, record.toMap(false, true));
}

QCoro::Task<std::optional<int>> NorvaneProvider::update(RowMap values) const
{
    return updateOf(*this, std::move(values));
}

// Returns the number of changed rows, 0 when the update only joined a batch, and nullopt for an
// empty map or a failure.
QCoro::Task<std::optional<int>> NorvaneProvider::updateOf(NorvaneProvider self, RowMap values)
{
    try {
        const QString assignments = assignmentsOf(values);
        if (assignments.isEmpty()) {
            co_return std::nullopt;
        }
        QVariantList args = values.values();
        // The key values are bound a second time, for the WHERE. With id 7 and name x the SQL is
        // "SET id = ?, name = ? WHERE id=?" and the arguments are 7, x, 7. The row is thus looked
        // up by the key in the map, so a key cannot be changed this way. A key missing from the
        // map is bound as null, which "id=?" matches with no row.
        for (const QString &key : self.m_primaryKeyList) {
            args.append(values.value(key));
        }
        const QString sql = QStringLiteral("UPDATE ") + self.m_tableName + QStringLiteral(" SET ")
            + assignments + QStringLiteral(" WHERE ") + self.m_whereStr;
        std::shared_ptr<DbConnection> connection = self.readyConnection(true);
        if (!connection) {
            connection = co_await tableConnection(self);
        }
        // Looked up only after the connection is there: with no suspension between this and add(),
        // the batch cannot be committed in between and lose the statement.
        if (const auto batch = openedBatch().value(self.databaseName())) {
            batch->add(NorvaneBatch::Kind::update, SqlStatement(sql, args));
            co_return 0;
        }
        auto call
            = connection->call<int>([sql, args](DbSession &session) { return session.execute(sql, args); });
        const int changed = co_await call;
        co_return changed;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Shared by updateBatch() and delete_(). The isDelete flag picks the kind of batch entry and the
// wording of the message; the SQL is complete when it arrives.
QCoro::Task<BoolResult> NorvaneProvider::changeOf(NorvaneProvider self, SqlStatement statement, bool isDelete)
{
    try {
        std::shared_ptr<DbConnection> connection = self.readyConnection(true);
        if (!connection) {
            connection = co_await tableConnection(self);
        }
        if (const auto batch = openedBatch().value(self.databaseName())) {
            batch->add(isDelete ? NorvaneBatch::Kind::remove : NorvaneBatch::Kind::update, statement);
            co_return BoolResult::ok(isDelete
                    ? QStringLiteral("added to batch that item will be deleted")
                    : QStringLiteral("added to batch that item(s) will be updated"));
        }
        auto call = connection->call<int>(
            [statement](DbSession &session) { return session.execute(statement.sql, statement.args); });
        const int count = co_await call;
        co_return BoolResult::ok(QString::number(count)
            + (isDelete ? QStringLiteral(" items deleted") : QStringLiteral(" items updated")));
    } catch (const std::exception &e) {
        co_return BoolResult::failed(errorText(e));
    }
}

QCoro::Task<BoolResult> NorvaneProvider::updateBatch(QueryParams params, RowMap values) const
{
    QString assignments;
    try {
        assignments = assignmentsOf(values);
    } catch (const DbError &e) {
        return readyResult(BoolResult::failed(e.message()));
    }
    QVariantList args = values.values();
    // The marks of SET come before those of WHERE, so the arguments do too: setting two columns
    // where "age > ?" binds the two values first and then the age.
    args.append(params.whereArgs);
    const QString sql = QStringLiteral("UPDATE ") + m_tableName + QStringLiteral(" SET ") + assignments
        + whereClause(params);
    return changeOf(*this, SqlStatement(sql, args), false);
}

QCoro::Task<BoolResult> NorvaneProvider::delete_(QueryParams params) const
{
    // The DELETE below carries no limit. Ignoring the paging would remove all the matching rows
    // rather than the requested page, so the call is refused.
    if (params.pageSize > 0 || params.pageIndex > 0) {
        NorvaneLog::write(QStringLiteral("NORVANE ERROR WHEN DELETE RECORDS: ") + topDeleteRefusal);
        return readyResult(BoolResult::failed(topDeleteRefusal));
    }
    // Without a condition this empties the table.
    const QString sql = QStringLiteral("DELETE FROM ") + m_tableName + whereClause(params);
    return changeOf(*this, SqlStatement(sql, params.whereArgs), true);
}

QCoro::Task<BoolResult> NorvaneProvider::execChangesAtomically(
    QList<SqlStatement> statements, bool lastIsDelete) const
{
    return changesOf(*this, std::move(statements), lastIsDelete);
}

QCoro::Task<BoolResult> NorvaneProvider::changesOf(
    NorvaneProvider self, QList<SqlStatement> statements, bool lastIsDelete)
{
    // Answers before connecting, so an empty list succeeds even when the database cannot be
    // opened.
    if (statements.isEmpty()) {
        co_return BoolResult::ok(QStringLiteral("0 items updated"));
    }
    try {
        std::shared_ptr<DbConnection> connection = self.readyConnection(true);
        if (!connection) {
            connection = co_await tableConnection(self);
        }
        // In an open batch the statements are not a transaction of their own: they succeed or fail
        // with everything else in it.
        if (const auto batch = openedBatch().value(self.databaseName())) {
            for (const auto &statement : statements) {
                batch->add(NorvaneBatch::Kind::update, statement);
            }
            co_return BoolResult::ok(lastIsDelete
                    ? QStringLiteral("added to batch that item will be deleted")
                    : QStringLiteral("added to batch that item(s) will be updated"));
        }
        auto call = connection->call<int>([statements](DbSession &session) {
            // Holds the count of the latest statement only. Three statements that change 4, 2 and
            // 1 rows are reported as 1, so the one whose count matters must come last.
            int last = 0;
            // Stands outside the try: if begin() fails, no transaction was opened and there is
            // none to roll back.
            session.begin();
            try {
                for (const auto &statement : statements) {
                    last = session.execute(statement.sql, statement.args);
                }
                session.commit();
            } catch (...) {
                // Undoes the statements that already ran, then passes the error on to become the
                // failed result.
                session.rollback();
                throw;
            }
            return last;
        });
        const int count = co_await call;
        co_return BoolResult::ok(QString::number(count)
            + (lastIsDelete ? QStringLiteral(" items deleted") : QStringLiteral(" items updated")));
    } catch (const std::exception &e) {
        co_return BoolResult::failed(errorText(e));
    }
}

// ---- statements and batches ----------------------------------------------------

QCoro::Task<BoolResult> NorvaneProvider::execSQL(QString sql, QVariantList args) const
{
    return execOf(*this, std::move(sql), std::move(args));
}

QCoro::Task<BoolResult> NorvaneProvider::execOf(NorvaneProvider self, QString sql, QVariantList args)
{
    try {
        // Uses dbOf() and not tableConnection(), so a statement can run even when this provider's
        // table is marked unavailable.
        std::shared_ptr<DbConnection> connection = co_await dbOf(self);
        if (const auto batch = openedBatch().value(self.databaseName())) {
            batch->add(NorvaneBatch::Kind::execute, SqlStatement(sql, args));
            co_return BoolResult::ok(QStringLiteral("sql command added to batch successfully"));
        }
        auto call
            = connection->call<int>([sql, args](DbSession &session) { return session.execute(sql, args); });
        co_await call;
        co_return BoolResult::ok(QStringLiteral("sql command executed successfully"));
    } catch (const std::exception &e) {
        co_return BoolResult::failed(errorText(e));
    }
}

QCoro::Task<BoolCommitResult> NorvaneProvider::execSQLList(QStringList statements) const
{
    QList<SqlStatement> list;
    list.reserve(statements.size());
    for (const QString &sql : statements) {
        // Statements given as plain text carry no arguments.
        list.append(SqlStatement(sql));
    }
    return execListOf(*this, std::move(list));
}

QCoro::Task<BoolCommitResult> NorvaneProvider::execSQLList(QList<SqlStatement> statements) const
{
    return execListOf(*this, std::move(statements));
}

// Runs the list as a batch of its own: it registers one, adds the statements and commits. If a
// batch was already open, the list joins it and the commit is left to whoever opened that one.
QCoro::Task<BoolCommitResult> NorvaneProvider::execListOf(
    NorvaneProvider self, QList<SqlStatement> statements)
{
    BoolCommitResult result;
    bool alreadyOpen = false;
    try {
        alreadyOpen = co_await batchStartOf(self);
    } catch (const std::exception &e) {
        result.errorMessage = errorText(e);
        NorvaneLog::write(QStringLiteral("NORVANE ERROR while run execSQLList:") + result.toString());
        co_return result;
    }
    // No suspension between the registration and the commit: nothing else
    // can add to this batch.
    const auto batch = openedBatch().value(self.databaseName());
    batch->add(NorvaneBatch::Kind::execute, statements);
    if (alreadyOpen) {
        // Success here means only that the statements were accepted. Whether they work shows when
        // the open batch is committed.
        result.success = true;
        co_return result;
    }
    try {
        // A failure rolls the whole list back. The batch was already taken out of the map, so the
        // next call starts with an empty one.
        co_await batchCommitOf(self);
        result.success = true;
    } catch (const std::exception &e) {
        result.errorMessage = errorText(e);
        NorvaneLog::write(QStringLiteral("NORVANE ERROR while run execSQLList:") + result.toString());
    }
    co_return result;
}

QCoro::Task<bool> NorvaneProvider::batchStart() const
{
    return batchStartOf(*this);
}

// Batches do not nest. False means that this call opened the batch and its caller should commit
// it; true means that one was open before, and committing it would also send the statements of its
// opener.
QCoro::Task<bool> NorvaneProvider::batchStartOf(NorvaneProvider self)
{
    // Connecting first means that a database that cannot be opened throws before a batch is
    // registered. Otherwise the batch would stay open and later updates would be collected without
    // ever running.
    co_await dbOf(self);
    auto &batches = openedBatch();
    const QString name = self.databaseName();
    if (batches.contains(name)) {
        co_return true;
    }
    batches.insert(name, std::make_shared<NorvaneBatch>());
    co_return false;
}

QCoro::Task<std::optional<QVariantList>> NorvaneProvider::batchCommit() const
{
    return batchCommitOf(*this);
}

// Gives nullopt when no batch is open. When a statement fails it throws, and the batch is gone by
// then: to try again, the statements have to be added to a new one.
QCoro::Task<std::optional<QVariantList>> NorvaneProvider::batchCommitOf(NorvaneProvider self)
{
    // Connects before the batch is taken out, so a failed connection leaves it registered with its
    // statements.
    std::shared_ptr<DbConnection> connection = co_await dbOf(self);
    // Taken out before the commit runs, so that a statement issued while it
    // runs executes on its own instead of joining a batch already sent.
    const std::shared_ptr<NorvaneBatch> batch = openedBatch().take(self.databaseName());
    if (!batch) {
        co_return std::nullopt;
    }
    // The job gets its own list, apart from the batch object, since it runs on the worker.
    const QList<NorvaneBatch::Operation> operations = batch->operations();
    auto call = connection->call<QVariantList>([operations](DbSession &session) {
        QVariantList results;
        results.reserve(operations.size());
        session.begin();
        try {
            // Runs in the order of adding, and the results keep that order. An update of 3 rows, a
            // plain statement and a delete of 2 rows give 3, an invalid QVariant and 2.
            for (const auto &operation : operations) {
                const int changed = session.execute(operation.statement.sql, operation.statement.args);
                results.append(
                    operation.kind == NorvaneBatch::Kind::execute ? QVariant() : QVariant(changed));
            }
            session.commit();
        } catch (...) {
            // One failing operation undoes the ones before it, and no results are returned.
            session.rollback();
            throw;
        }
        return results;
    });
    QVariantList results = co_await call;
    co_return results;
}
