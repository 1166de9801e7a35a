#pragma once

#include "orm/db_call.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The one open connection to a database file: its worker thread, the port
// that brings replies back, and what the initialisation found unusable.
// Used from the interface thread.
class DbConnection
{
public:
    DbConnection(QString databaseName, QString path);
    // Joins the worker after the jobs still queued. Nobody may still be
    // waiting for a reply.
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    const QString &databaseName() const { return m_databaseName; }
    const QString &path() const { return m_path; }

    // Work on the open session; fails when the connection is not open. A
    // read (a query our own code built, which changes nothing) may share a
    // read transaction with the reads queued next to it.
    template<typename R, typename F> DbCall<R> call(F work, bool read = false)
    {
        return DbCall<R>(
            m_worker.get(), m_port.get(),
            [work = std::move(work)](std::unique_ptr<DbSession> &session) {
                if (!session) {
                    throw DbError(QStringLiteral("the database is not open"));
                }
                return work(*session);
            },
            read);
    }

    // Work that may open or replace the session.
    template<typename R> DbCall<R> callWithSession(typename DbCall<R>::Work work)
    {
        return DbCall<R>(m_worker.get(), m_port.get(), std::move(work));
    }

    void markUnavailable(const QString &table, const QString &reason);
    std::optional<QString> unavailableReason(const QString &table) const;
    const QHash<QString, QString> &unavailableReasons() const { return m_unavailable; }

private:
    QString m_databaseName;
    QString m_path;
    std::unique_ptr<DbReplyPort> m_port;
    std::unique_ptr<DbWorker> m_worker;
    QHash<QString, QString> m_unavailable;
};
