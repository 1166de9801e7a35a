/*
 * Sets up the worker and reply port of one database and records why tables are unusable.
 */
#include "orm/db_connection.h"

DbConnection::DbConnection(QString databaseName, QString path)
    : m_databaseName(std::move(databaseName))
    , m_path(std::move(path))
    , m_port(std::make_unique<DbReplyPort>())
    , m_worker(std::make_unique<DbWorker>())
{ }

DbConnection::~DbConnection()
{
    // The worker goes first: jobs still queued deliver to the port as they finish, so the port
    // must outlive them.
    m_worker.reset();
    m_port.reset();
}

void DbConnection::markUnavailable(const QString &table, const QString &reason)
{
    m_unavailable.insert(table, reason);
}

std::optional<QString> DbConnection::unavailableReason(const QString &table) const
{
    if (m_unavailable.isEmpty()) {
        return std::nullopt;
    }
    const auto it = m_unavailable.constFind(table);
    if (it == m_unavailable.constEnd()) {
        return std::nullopt;
    }
    return *it;
}
