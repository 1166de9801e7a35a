#pragma once

#include "common_functionality_framework/http_method.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// The record of one back-end exchange, handed to the report hooks.
struct ApiReport
{
    // The full request address as sent, without any query part.
    QString api;
    HttpMethod method = HttpMethod::GET;
    // Just before the request, UTC.
    QDateTime dateTime;
    // From sending to the complete reply; none when no reply came.
    std::optional<std::chrono::milliseconds> apiCallDuration;
    // None when no reply came.
    std::optional<int> statusCode;
    // JSON text of the cleaned request data; empty until encoded.
    QString apiRequest;
    // The reply body as text; none when no reply came.
    std::optional<QString> apiResponse;
    std::optional<QString> customErrorMessage;

    // A status is present and lies in 200-299.
    bool isSuccessful() const;
    // ApiReport(api: ..., method: ..., apiCallDuration: ..., statusCode: ...,
    // apiRequest: ..., apiResponse: ..., customErrorMessage: ...)
    QString toString() const;
    // A duration as hours:minutes:seconds.microseconds ("0:00:01.250000").
    static QString durationText(std::chrono::milliseconds duration);
};
