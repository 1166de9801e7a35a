/*
 * Runs SQL on one SQLite connection and turns failures into DbError. The methods that run
 * statements share one path: prepare takes a statement from the cache or compiles it, bind fills
 * its parameters, the caller steps it to the end, and the destructor of Statement gives it back
 * through release. The cache and the transaction belong to the session, so the order of calls
 * matters and only one thread may use it at a time.
 */
#include "orm/db_session.h"

#include "orm/db_error.h"
#include "orm/db_row.h"

#include <QDateTime>

#include <sqlite3.h>

#include <mutex>

namespace {
constexpr qsizetype maxCachedStatements = 256;

bool isCacheable(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(7);
    return head.startsWith(u"select", Qt::CaseInsensitive) || head.startsWith(u"insert", Qt::CaseInsensitive)
        || head.startsWith(u"update", Qt::CaseInsensitive) || head.startsWith(u"delete", Qt::CaseInsensitive);
}

} // namespace

// A prepared statement handed out by prepare(): reset when it stays in the
// cache, finalized otherwise. The worker never runs two statements at once,
// so a cached statement is never handed out twice at the same time.
class DbSession::Statement
{
public:
    Statement(DbSession *session, sqlite3_stmt *statement, bool cached)
        : m_session(session)
        , m_statement(statement)
        , m_cached(cached)
    { }
    // The source gives up its pointer, so its destructor does not release the statement a second
    // time.
    Statement(Statement &&other) noexcept
        : m_session(other.m_session)
        , m_statement(std::exchange(other.m_statement, nullptr))
        , m_cached(other.m_cached)
    { }
    ~Statement()
    {
        // Null after a move, or when the SQL held only white space or a comment.
        if (m_statement) {
            m_session->release(m_statement, m_cached);
        }
    }
    sqlite3_stmt *get() const { return m_statement; }

private:
    DbSession *m_session;
    sqlite3_stmt *m_statement;
    bool m_cached;
};

std::unique_ptr<DbSession> DbSession::open(const QString &path, const std::optional<QByteArray> &key)
{
    // Make the library ready once per process.
    static std::once_flag ready;
    std::call_once(ready, [] {
        sqlite3 *memory = nullptr;
        sqlite3_open(":memory:", &memory);
        sqlite3_close(memory);
    });

    sqlite3 *db = nullptr;
    // The connection is used by one thread at a time (the worker), so the
    // library's lock around every call on it is left out.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a connection even when opening failed, to carry the message, and it
    // must still be closed. It is null only when memory ran out.
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DbError(
            QStringLiteral("could not open the database %1: %2 (code %3)").arg(path, message).arg(rc));
    }
    // From here the session owns the connection, so the exceptions below also close it.
    std::unique_ptr<DbSession> session(new DbSession(db));
    // The key has to be set before anything reads the file, hence before the probe below.
    if (key) {
        // The key goes through the key API, never into SQL text. The library
        // refuses an empty key there, so the empty key takes the constant
        // statement that carries nothing between its quotes.
        const int keyed = key->isEmpty() ? sqlite3_exec(db, "PRAGMA key=''", nullptr, nullptr, nullptr)
                                         : sqlite3_key(db, key->constData(), static_cast<int>(key->size()));
        if (keyed != SQLITE_OK) {
            throw DbError(QStringLiteral("could not apply the database key (code %1)").arg(keyed));
        }
    }
    // The first read of the schema tells a wrong key (or a file that is no
    // database) apart from other failures; it only reads, so the file stays
    // as it is.
    const int probed = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Other codes, such as a busy file, do not stop the opening here; the next statement reports
    // them if they last.
    if (probed == SQLITE_NOTADB) {
        throw DbError(wrongKeyText() + QStringLiteral(": %1 (code %2)").arg(path).arg(probed));
    }
    return session;
}

QString DbSession::wrongKeyText()
{
    return QStringLiteral("wrong database key or not a database");
}

DbSession::DbSession(sqlite3 *db)
    : m_db(db)
{ }

DbSession::~DbSession()
{
    // Statements go before the connection: sqlite3_close refuses to close while prepared ones
    // remain.
    for (sqlite3_stmt *statement : std::as_const(m_cache)) {
        sqlite3_finalize(statement);
    }
    m_cache.clear();
    sqlite3_close(m_db);
}

// Always throws. The code and message are those of the latest call on the connection, so it must
// be called before any other SQLite call.
void DbSession::fail(const QString &sql)
{
    const int code = sqlite3_extended_errcode(m_db);
    throw DbError(QStringLiteral("%1 (code %2) while executing: %3")
                      .arg(QString::fromUtf8(sqlite3_errmsg(m_db)))
                      .arg(code)
                      .arg(sql));
}

// Compiles the first statement of the text. With rest, the text after it is handed back there;
// without rest, such text is an error. The Statement returned holds null when there was nothing to
// compile.
DbSession::Statement DbSession::prepare(const QString &sql, QString *rest)
{
    // The statements of a batch often share one text: take the last one at once.
    if (m_lastStatement && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size()) {
        if (rest) {
            rest->clear();
        }
        // Same address and length mean the same text, because m_lastSql shares the buffer and so
        // keeps it from being changed or reused.
        return Statement(this, m_lastStatement, true);
    }
    const bool cacheable = isCacheable(sql);
    if (cacheable) {
        const auto it = m_cache.constFind(sql);
        if (it != m_cache.constEnd()) {
            if (rest) {
                rest->clear();
            }
            m_lastSql = sql;
            m_lastStatement = it.value();
            return Statement(this, it.value(), true);
        }
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &statement, &tail)
        != SQLITE_OK) {
        fail(sql);
    }
    QString remaining;
    // The tail starts after the first statement: "DELETE FROM a; DELETE FROM b" leaves "DELETE
    // FROM b".
    if (tail && *tail) {
        remaining = QString::fromUtf8(tail).trimmed();
    }
    if (rest) {
        *rest = remaining;
    } else if (!remaining.isEmpty()) {
        // No Statement owns it yet, so nothing else would free it.
        sqlite3_finalize(statement);
        throw DbError(QStringLiteral("more than one statement where one was expected: %1").arg(sql));
    }
    // A text with more statements behind the first must not be cached: a later hit clears rest,
    // and those statements would be skipped.
    const bool keep = cacheable && statement != nullptr && remaining.isEmpty();
    if (keep) {
        // A full cache is emptied as a whole. The shortcut has to be cleared with it, or it would
        // point to a finalized statement.
        if (m_cache.size() >= maxCachedStatements) {
            for (sqlite3_stmt *old : std::as_const(m_cache)) {
                sqlite3_finalize(old);
            }
            m_cache.clear();
            m_lastStatement = nullptr;
        }
        m_cache.insert(sql, statement);
        m_lastSql = sql;
        m_lastStatement = statement;
    }
    return Statement(this, statement, keep);
}

void DbSession::release(sqlite3_stmt *statement, bool cached)
{
    // A cached statement is only reset, since m_cache still holds its pointer. The reset also ends
    // a read that was left halfway.
    if (!cached) {
        sqlite3_finalize(statement);
        return;
    }
    // Every use binds all of the statement's parameters again.
    sqlite3_reset(statement);
}

void DbSession::bind(sqlite3_stmt *statement, const QVariantList &args)
{
    const int expected = sqlite3_bind_parameter_count(statement);
    // A reset keeps old bindings, so with too few arguments a cached statement would run with
    // values from its previous use.
    if (args.size() != expected) {
        throw DbError(QStringLiteral("the statement expects %1 argument(s), %2 given: %3")
                          .arg(expected)
                          .arg(args.size())
                          .arg(QString::fromUtf8(sqlite3_sql(statement))));
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        const void *data = value.constData();
        // SQLite counts parameters from 1: args.at(0) goes to slot 1.
        const int slot = i + 1;
        int rc = SQLITE_OK;
        // The common types are read in place, without a conversion.
        switch (value.typeId()) {
        // An invalid QVariant becomes NULL, the counterpart of what DbRow::value gives for NULL.
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: rc = sqlite3_bind_null(statement, slot); break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(statement, slot, *static_cast<const bool *>(data) ? 1 : 0);
            break;
        case QMetaType::Int: rc = sqlite3_bind_int64(statement, slot, *static_cast<const int *>(data)); break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(statement, slot, *static_cast<const qlonglong *>(data));
            break;
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: rc = sqlite3_bind_int64(statement, slot, value.toLongLong()); break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, slot, *static_cast<const double *>(data));
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, slot, *static_cast<const float *>(data));
            break;
        case QMetaType::QString: {
            const QByteArray text = static_cast<const QString *>(data)->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because this buffer is
            // gone before the statement is stepped.
            rc = sqlite3_bind_text(
                statement, slot, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const auto *bytes = static_cast<const QByteArray *>(data);
            rc = sqlite3_bind_blob(
                statement, slot, bytes->constData(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            // Stored as milliseconds since 1970 in UTC: one second after the epoch is 1000.
            rc = sqlite3_bind_int64(
                statement, slot, static_cast<const QDateTime *>(data)->toMSecsSinceEpoch());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(
                statement, slot, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_sql(statement)));
        }
    }
}

// Runs one statement or a whole script and returns the change count read after the last one. The
// arguments go to the first statement only. SQLite keeps the count of the latest insert, update or
// delete, so after BEGIN, for example, the number is an older one.
int DbSession::execute(const QString &sql, const QVariantList &args)
{
    QString rest;
    int changes = 0;
    {
        Statement statement = prepare(sql, &rest);
        if (!statement.get()) {
            return 0; // only white space or a comment
        }
        bind(statement.get(), args);
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) { }
        if (rc != SQLITE_DONE) {
            fail(sql);
        }
        changes = sqlite3_changes(m_db);
    }
    while (!rest.isEmpty()) {
        // A copy, because prepare overwrites rest while it still needs the text it was given. For
        // "A; B; C" the rounds see "B; C" and then "C".
        const QString next = rest;
        Statement statement = prepare(next, &rest);
        if (!statement.get()) {
            break;
        }
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) { }
        if (rc != SQLITE_DONE) {
            fail(next);
        }
        changes = sqlite3_changes(m_db);
    }
    return changes;
}

qint64 DbSession::insert(const QString &sql, const QVariantList &args)
{
    Statement statement = prepare(sql, nullptr);
    bind(statement.get(), args);
    // A row counts as failure, so an INSERT with RETURNING does not belong here.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        fail(sql);
    }
    // This is the connection's latest inserted row; an INSERT OR IGNORE that added nothing leaves
    // an earlier id here.
    return sqlite3_last_insert_rowid(m_db);
}

RowList DbSession::query(const QString &sql, const QVariantList &args)
{
    Statement statement = prepare(sql, nullptr);
    if (!statement.get()) {
        return {};
    }
    bind(statement.get(), args);
    const int columns = sqlite3_column_count(statement.get());
    QStringList keys;
    keys.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        keys.append(QString::fromUtf8(sqlite3_column_name(statement.get(), c)));
    }
    RowList rows;
    // One DbRow serves the whole loop, as it reads whatever row the statement is on.
    const DbRow row(statement.get());
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            values.emplaceBack(row.value(c));
        }
        rows.emplaceBack(keys, std::move(values));
    }
    // An error halfway throws, so the caller never gets a partial list.
    if (rc != SQLITE_DONE) {
        fail(sql);
    }
    return rows;
}

void DbSession::forEachRow(
    const QString &sql, const QVariantList &args, const std::function<void(const DbRow &)> &onRow)
{
    Statement statement = prepare(sql, nullptr);
    if (!statement.get()) {
        return;
    }
    bind(statement.get(), args);
    const DbRow row(statement.get());
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // Called while the statement is still open, so onRow must not run the same SQL on this
        // session: it would get this cached statement and disturb it. If onRow throws, the
        // statement is still released.
        onRow(row);
    }
    if (rc != SQLITE_DONE) {
        fail(sql);
    }
}

void DbSession::begin()
{
    // A plain BEGIN takes no lock until the first read or write, and fails inside an open
    // transaction.
    execute(QStringLiteral("BEGIN"));
}

void DbSession::commit()
{
    // If this throws, for instance on a busy database, the transaction can still be open and needs
    // a rollback.
    execute(QStringLiteral("COMMIT"));
}

void DbSession::rollback() noexcept
{
    // SQLite ends the transaction itself after some errors, and ROLLBACK would then fail. The
    // result is ignored, so this can be called while another error is being handled.
    if (!sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool DbSession::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}
