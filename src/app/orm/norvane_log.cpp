/*
 * Sends each line to the debug log, then to one process-wide listener guarded by a mutex.
 */
#include "orm/norvane_log.h"

#include "logic/log_categories.h"

#include <QDebug>
#include <QMutex>

namespace {
struct LogState
{
    QMutex mutex;
    NorvaneLog::Listener listener;
};

LogState &state()
{
    static LogState s;
    return s;
}
} // namespace

void NorvaneLog::write(const QString &line)
{
    qCDebug(lcData).noquote() << line;
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    // Runs under the lock, so a listener must not call write() or setListener().
    if (s.listener) {
        s.listener(line);
    }
}

void NorvaneLog::setListener(Listener listener)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.listener = std::move(listener);
}
