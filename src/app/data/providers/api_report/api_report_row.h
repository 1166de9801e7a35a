#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One failed back-end call as the failed-call table keeps it.
struct ApiReportRow
{
    std::optional<qint64> id;
    bool is_sent_to_server = false;
    std::optional<QString> api;
    std::optional<QString> api_request;
    std::optional<QString> api_response;
    std::optional<qint64> api_response_time_in_milliseconds;
    std::optional<QDateTime> date_time;
    std::optional<qint64> status_code;
    bool is_timeout = false;
};
