/*
 * Appends lines to a file on a single worker thread and moves the file aside before it would
 * outgrow its limit. With one worker, the size check, the renaming and the write of one line do
 * not overlap those of the next.
 */
#include "common_functionality_framework/error_tracking/local_error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
bool appendLine(const QString &path, const QString &previous, qint64 limit, QByteArray line)
{
    line.append('\n');
    // The newline counts, so a limit of 100 takes 99 bytes of text. Checking first keeps an
    // oversized line from moving the file aside for nothing.
    if (line.size() > limit) {
        return false;
    }
    const QFileInfo info(path);
    if (info.exists() && info.size() + line.size() > limit) {
        // QFile::rename() does not overwrite, so the older file must go first. If renaming still
        // fails, the current file is deleted: its lines are lost but the limit holds.
        QFile::remove(previous);
        if (!QFile::rename(path, previous) && !QFile::remove(path)) {
            return false;
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    const bool written = file.write(line) == line.size();
    return file.flush() && written;
}
} // namespace

LocalErrorLog::LocalErrorLog(QString path, qint64 limitBytes)
    : m_path(std::move(path))
    , m_limit(limitBytes)
    , m_worker(std::make_unique<QThreadPool>())
{
    // One worker keeps the lines in order.
    m_worker->setMaxThreadCount(1);
}

LocalErrorLog::~LocalErrorLog()
{
    m_worker->waitForDone();
}

QFuture<bool> LocalErrorLog::append(QByteArray line)
{
    // Path and limit are handed over as values, so the job does not read this object's members.
    return QtConcurrent::run(m_worker.get(), appendLine, m_path, previousPath(), m_limit, std::move(line));
}
