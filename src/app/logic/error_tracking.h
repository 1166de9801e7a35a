#pragma once

#include "logic/error_tracking_sink.h"

#include <exception>
#include <memory>

// The program's door to the error-tracking service. Until a client is
// installed, events go to the debug log.
class ErrorTracking
{
public:
    static void setSink(std::shared_ptr<ErrorTrackingSink> sink);
    static std::shared_ptr<ErrorTrackingSink> sink();

    static void captureException(const std::exception &error, const QString &context = {});
    static void captureUnknownException(const QString &context = {});
    static void captureEvent(ErrorEvent event);
    static void log(ErrorLevel level, const QString &message,
        nlohmann::ordered_json attributes = nlohmann::ordered_json::object());
    // As log(), completing with whether the sink accepted the record; never throws.
    static QCoro::Task<bool> deliverLog(ErrorLevel level, QString message,
        nlohmann::ordered_json attributes = nlohmann::ordered_json::object());
};
