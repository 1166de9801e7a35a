/*
 * Keeps captured error events and log records in memory behind one mutex, so capturing and reading
 * may happen on different threads. Readers get copies, which later captures don't change.
 */
#include "support/recording_error_sink.h"

#include "logic/error_tracking.h"

void RecordingErrorSink::captureEvent(const ErrorEvent &event)
{
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}

void RecordingErrorSink::captureLog(const LogRecord &record)
{
    QMutexLocker lock(&m_mutex);
    m_logs.append(record);
}

QList<ErrorEvent> RecordingErrorSink::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

QList<LogRecord> RecordingErrorSink::logs() const
{
    QMutexLocker lock(&m_mutex);
    return m_logs;
}

QList<LogRecord> RecordingErrorSink::logs(ErrorLevel level) const
{
    QMutexLocker lock(&m_mutex);
    QList<LogRecord> out;
    for (const auto &r : m_logs) {
        // Matches this exact level, not the more severe ones.
        if (r.level == level) {
            out.append(r);
        }
    }
    return out;
}

void RecordingErrorSink::clear()
{
    QMutexLocker lock(&m_mutex);
    m_events.clear();
    m_logs.clear();
}

// The previous sink is read before the new one is set. Nested objects must end in reverse order,
// or an outer sink is restored wrongly.
ScopedRecordingSink::ScopedRecordingSink()
    : m_sink(std::make_shared<RecordingErrorSink>())
    , m_previous(ErrorTracking::sink())
{
    ErrorTracking::setSink(m_sink);
}

ScopedRecordingSink::~ScopedRecordingSink()
{
    ErrorTracking::setSink(m_previous);
}
