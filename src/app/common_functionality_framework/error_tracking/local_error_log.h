#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>

class QThreadPool;

// A size-bounded log file for error events while no service is configured.
// Lines are appended on a worker of its own, in the order given. When a line
// would take the file past the limit, the file becomes the one previous file
// (path + ".1", replacing an older one) and a new file starts, so the two
// together never exceed twice the limit.
class LocalErrorLog
{
public:
    LocalErrorLog(QString path, qint64 limitBytes);
    // Waits for the lines already handed over.
    ~LocalErrorLog();
    LocalErrorLog(const LocalErrorLog &) = delete;
    LocalErrorLog &operator=(const LocalErrorLog &) = delete;

    QString path() const { return m_path; }
    QString previousPath() const { return m_path + QStringLiteral(".1"); }
    qint64 limit() const { return m_limit; }

    // Appends one line (a newline is added); true once it is in the file.
    // A line longer than the limit is refused (false).
    QFuture<bool> append(QByteArray line);

private:
    QString m_path;
    qint64 m_limit;
    std::unique_ptr<QThreadPool> m_worker;
};
