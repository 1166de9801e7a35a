#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

enum class ErrorLevel { Trace, Debug, Info, Warning, Error, Fatal };

QString errorLevelText(ErrorLevel level);

// An unexpected error with its stack trace, as the error-tracking service takes it.
struct ErrorEvent
{
    QString type;
    QString message;
    QString stackTrace;
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    QDateTime time;
};

// A structured log record (level, message, attributes in the order given).
struct LogRecord
{
    ErrorLevel level = ErrorLevel::Info;
    QString message;
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    QDateTime time;
};

// Where error events and log records go. Implementations never throw and
// never block the interface thread.
class ErrorTrackingSink
{
public:
    virtual ~ErrorTrackingSink() = default;
    virtual void captureEvent(const ErrorEvent &event) = 0;
    virtual void captureLog(const LogRecord &record) = 0;

    // Hands the record over and completes with whether it was accepted: taken
    // by the service, or kept where this sink keeps its records. Callers that
    // must not lose a record keep it until this says true. A sink without
    // feedback accepts what captureLog took.
    virtual QCoro::Task<bool> deliverLog(LogRecord record)
    {
        captureLog(record);
        co_return true;
    }
};
