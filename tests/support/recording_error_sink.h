#pragma once

#include "logic/error_tracking_sink.h"

#include <QList>
#include <QMutex>

#include <memory>

// Collects what the program hands to the error-tracking service.
class RecordingErrorSink final : public ErrorTrackingSink
{
public:
    void captureEvent(const ErrorEvent &event) override;
    void captureLog(const LogRecord &record) override;

    QList<ErrorEvent> events() const;
    QList<LogRecord> logs() const;
    QList<LogRecord> logs(ErrorLevel level) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<ErrorEvent> m_events;
    QList<LogRecord> m_logs;
};

// Installs a recording sink for the lifetime of the object, then restores the
// previous one.
class ScopedRecordingSink
{
public:
    ScopedRecordingSink();
    ~ScopedRecordingSink();
    RecordingErrorSink &operator*() const { return *m_sink; }
    RecordingErrorSink *operator->() const { return m_sink.get(); }

private:
    std::shared_ptr<RecordingErrorSink> m_sink;
    std::shared_ptr<ErrorTrackingSink> m_previous;
};
