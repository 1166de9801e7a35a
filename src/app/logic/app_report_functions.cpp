/*
 * Turns plain texts into the shapes ErrorTracking takes: an exception event for the first
 * function, a log record with a JSON object of attributes for the second.
 */
#include "logic/app_report_functions.h"

#include "logic/error_tracking.h"
#include "logic/json_text.h"

QCoro::Task<void> appReportErrorToServerAndFireBase(QString text, std::optional<QString> stackTrace)
{
    try {
        ErrorEvent event;
        event.type = QStringLiteral("Exception");
        event.message = std::move(text);
        if (stackTrace) {
            event.stackTrace = *stackTrace;
        }
        ErrorTracking::captureEvent(std::move(event));
    } catch (...) {
        // Reporting never takes its caller down.
    }
    // Makes the function a coroutine; nothing is awaited, so the event is handed over before this
    // point.
    co_return;
}

QCoro::Task<bool> appLogInfoToServerAndDataDog(QString message, TextAttributes attributes)
{
    Json attributeObject = Json::object();
    for (const auto &[name, value] : std::as_const(attributes)) {
        // Assigning by key means that a repeated name keeps its last value.
        attributeObject[JsonText::toStd(name)] = JsonText::toStd(value);
    }
    co_return co_await ErrorTracking::deliverLog(
        ErrorLevel::Error, std::move(message), std::move(attributeObject));
}
