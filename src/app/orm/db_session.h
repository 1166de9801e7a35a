#pragma once

#include "orm/row_map.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class DbRow;
struct sqlite3;
struct sqlite3_stmt;

// One open SQLite connection, used only on the database worker. Values are
// always bound; prepared statements of the common statement kinds are kept
// and reused. Every failure throws DbError.
class DbSession
{
public:
    // Opens (creating when missing) the file and applies the key when one is
    // given, also an empty one.
    // Throws DbError whose text begins with wrongKeyText() when the key does
    // not open the file or the file is no database.
    static std::unique_ptr<DbSession> open(const QString &path, const std::optional<QByteArray> &key);
    static QString wrongKeyText();
    ~DbSession();
    DbSession(const DbSession &) = delete;
    DbSession &operator=(const DbSession &) = delete;

    // Runs a statement (a text of several statements runs them all; the
    // arguments bind to the first). Returns the number of rows changed.
    int execute(const QString &sql, const QVariantList &args = {});
    // Runs an insert; returns the new row id.
    qint64 insert(const QString &sql, const QVariantList &args = {});
    RowList query(const QString &sql, const QVariantList &args = {});
    // Runs a select and hands each of its rows to onRow as it is stepped,
    // without making row maps of them.
    void forEachRow(
        const QString &sql, const QVariantList &args, const std::function<void(const DbRow &)> &onRow);

    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const;

    sqlite3 *handle() const { return m_db; }

private:
    explicit DbSession(sqlite3 *db);

    class Statement;
    Statement prepare(const QString &sql, QString *rest);
    void bind(sqlite3_stmt *statement, const QVariantList &args);
    [[noreturn]] void fail(const QString &sql);
    void release(sqlite3_stmt *statement, bool cached);

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_cache;
    QString m_lastSql;
    sqlite3_stmt *m_lastStatement = nullptr;
};
