/*
 * Stamps error events and log records with the time and passes them to the installed sink.
 * Captured exceptions become an ErrorEvent and go through captureEvent, while log and deliverLog
 * build a LogRecord themselves. Each call fetches the sink from mutex-guarded process-wide state,
 * which starts out with a sink that writes to the debug log. What the sink throws is swallowed
 * here.
 */
#include "logic/error_tracking.h"

#include "common_functionality_framework/error_tracking/stack_trace.h"
#include "logic/app_clock.h"
#include "logic/log_categories.h"

#include <QDebug>
#include <QMutex>

#include <typeinfo>

QString errorLevelText(ErrorLevel level)
{
    switch (level) {
    case ErrorLevel::Trace: return QStringLiteral("trace");
    case ErrorLevel::Debug: return QStringLiteral("debug");
    case ErrorLevel::Info: return QStringLiteral("info");
    case ErrorLevel::Warning: return QStringLiteral("warning");
    case ErrorLevel::Error: return QStringLiteral("error");
    case ErrorLevel::Fatal: return QStringLiteral("fatal");
    }
    // Reached only by a value outside the enumerators; with no default above, the compiler can
    // warn when a new level has no text.
    return QStringLiteral("error");
}

namespace {
class DebugLogSink final : public ErrorTrackingSink
{
public:
    void captureEvent(const ErrorEvent &event) override
    {
        qCWarning(lcApi).noquote() << "error:" << event.type << event.message;
    }
    void captureLog(const LogRecord &record) override
    {
        // Printed at info level whatever the record's own level, so that level goes into the text.
        qCInfo(lcApi).noquote() << errorLevelText(record.level) + QLatin1Char(':') << record.message;
    }
    // The debug log keeps nothing: a record that must reach the service is
    // not delivered until a real client is installed.
    QCoro::Task<bool> deliverLog(LogRecord record) override
    {
        captureLog(record);
        co_return false;
    }
};

struct TrackingState
{
    QMutex mutex;
    std::shared_ptr<ErrorTrackingSink> sink = std::make_shared<DebugLogSink>();
};
TrackingState &state()
{
    static TrackingState s;
    return s;
}
} // namespace

void ErrorTracking::setSink(std::shared_ptr<ErrorTrackingSink> sink)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    // Null puts the debug log back, so sink() never returns null. The replaced sink may be
    // destroyed here with the mutex held, so its destructor must not call back into this class.
    s.sink = sink ? std::move(sink) : std::make_shared<DebugLogSink>();
}

std::shared_ptr<ErrorTrackingSink> ErrorTracking::sink()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    // The copy lets callers use the sink after the lock is released; a concurrent setSink cannot
    // destroy it in mid-call.
    return s.sink;
}

void ErrorTracking::captureException(const std::exception &error, const QString &context)
{
    ErrorEvent event;
    // The dynamic type of the exception, not std::exception; how the name is spelled depends on
    // the compiler.
    event.type = QString::fromLatin1(typeid(error).name());
    event.message = QString::fromUtf8(error.what());
    // Where it was caught: the frames that threw are unwound by now.
    event.stackTrace = StackTrace::capture(1);
    if (!context.isEmpty()) {
        event.attributes["context"] = context.toStdString();
    }
    captureEvent(std::move(event));
}

void ErrorTracking::captureUnknownException(const QString &context)
{
    ErrorEvent event;
    event.type = QStringLiteral("unknown");
    event.message = QStringLiteral("unknown exception");
    event.stackTrace = StackTrace::capture(1);
    if (!context.isEmpty()) {
        event.attributes["context"] = context.toStdString();
    }
    captureEvent(std::move(event));
}

void ErrorTracking::captureEvent(ErrorEvent event)
{
    // A time set by the caller is kept; the two capture methods above leave it unset.
    if (!event.time.isValid()) {
        event.time = AppClock::nowUtc();
    }
    try {
        sink()->captureEvent(event);
    } catch (...) {
        // Reporting must never take the program down.
    }
}

void ErrorTracking::log(ErrorLevel level, const QString &message, nlohmann::ordered_json attributes)
{
    LogRecord record;
    record.level = level;
    record.message = message;
    record.attributes = std::move(attributes);
    record.time = AppClock::nowUtc();
    try {
        sink()->captureLog(record);
    } catch (...) { }
}

QCoro::Task<bool> ErrorTracking::deliverLog(
    ErrorLevel level, QString message, nlohmann::ordered_json attributes)
{
    LogRecord record;
    record.level = level;
    record.message = std::move(message);
    record.attributes = std::move(attributes);
    record.time = AppClock::nowUtc();
    bool accepted = false;
    try {
        // Held in the coroutine frame, so the sink outlives the suspension even if setSink
        // replaces it meanwhile.
        const std::shared_ptr<ErrorTrackingSink> target = sink();
        accepted = co_await target->deliverLog(std::move(record));
    } catch (...) {
        accepted = false;
    }
    co_return accepted;
}
