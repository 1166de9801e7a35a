/*
 * Prepares the folder, then posts one job that opens the file, checks its stored version and
 * creates the bookkeeping tables where needed. The caller gets the connection only after that job
 * has succeeded; a failure reaches it as an exception from the await.
 */
#include "orm/norvane_connection_ffi.h"

#include "orm/db_connection.h"
#include "orm/norvane_log.h"

#include <QDir>

NorvaneConnectionFfi::NorvaneConnectionFfi(NorvaneConnection connection, QString folder)
    : m_connection(std::move(connection))
    , m_folder(std::move(folder))
{ }

QString NorvaneConnectionFfi::path() const
{
    return QDir(m_folder).filePath(m_connection.databaseName);
}

void NorvaneConnectionFfi::createDb(DbSession &session, const NorvaneConnection &connection, int version)
{
    session.execute(QStringLiteral(
        "Create table norvanetables (id integer primary key, tablename text, version int, properties text)"));
    session.execute(QStringLiteral("Create table norvanesequences (id text UNIQUE, value integer)"));
    NorvaneLog::write(QStringLiteral("Your database ") + connection.databaseName + QStringLiteral(" v:")
        + QString::number(version) + QStringLiteral(" created successfully"));
}

QCoro::Task<std::shared_ptr<DbConnection>> NorvaneConnectionFfi::openDb()
{
    if (!QDir().mkpath(m_folder)) {
        throw DbError(QStringLiteral("could not create the database folder %1").arg(m_folder));
    }
    const QString filePath = path();
    auto connection = std::make_shared<DbConnection>(m_connection.databaseName, filePath);
    std::optional<QByteArray> key;
    if (m_connection.password) {
        key = m_connection.password->toUtf8();
    }
    // The job runs on the worker's thread, so it captures copies and does not depend on this
    // object.
    const NorvaneConnection description = m_connection;
    auto call
        = connection->callWithSession<int>([filePath, key, description](std::unique_ptr<DbSession> &session) {
              auto opened = DbSession::open(filePath, key);
              const int version = description.version;
              opened->begin();
              try {
                  const RowList rows = opened->query(QStringLiteral("PRAGMA user_version"));
                  // SQLite reports 0 until a version is set. With version 3 wanted, a stored 0
                  // creates the tables and writes 3, a stored 2 only writes 3, and a stored 3
                  // changes nothing.
                  const qint64 stored = rows.isEmpty() ? 0 : rows.first().valueAt(0).toLongLong();
                  if (stored == 0) {
                      createDb(*opened, description, version);
                  }
                  if (stored != version) {
                      opened->execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
                  }
                  opened->commit();
              } catch (...) {
                  opened->rollback();
                  throw;
              }
              // Handed to the worker only after the commit; on a failure the new session is
              // destroyed and the worker's own stays as it was.
              session = std::move(opened);
              return 0;
          });
    co_await call;
    co_return connection;
}
