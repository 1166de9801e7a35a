/*
 * Keeps failed-call reports in the database by translating between the plain row and its record
 * type. Database exceptions end here: they are reported to error tracking and become an empty
 * result, so the provider's coroutines only have to test what they get back.
 */
#include "data/providers/api_report/database_api_report_store.h"

#include "data/models/api_report_record.h"
#include "logic/error_tracking.h"

namespace {
// Copies field by field, including the id that decides between insert and update. A field added to
// ApiReportRow has to be added here and in toRow, or its value is lost on the way.
ApiReportRecord toRecord(const ApiReportRow &row)
{
    ApiReportRecord record;
    record.id = row.id;
    record.is_sent_to_server = row.is_sent_to_server;
    record.api = row.api;
    record.api_request = row.api_request;
    record.api_response = row.api_response;
    record.api_response_time_in_milliseconds = row.api_response_time_in_milliseconds;
    record.date_time = row.date_time;
    record.status_code = row.status_code;
    record.is_timeout = row.is_timeout;
    return record;
}

ApiReportRow toRow(const ApiReportRecord &record)
{
    ApiReportRow row;
    row.id = record.id;
    // The record's flag may be empty; such a row counts as unsent.
    row.is_sent_to_server = record.is_sent_to_server.value_or(false);
    row.api = record.api;
    row.api_request = record.api_request;
    row.api_response = record.api_response;
    row.api_response_time_in_milliseconds = record.api_response_time_in_milliseconds;
    row.date_time = record.date_time;
    row.status_code = record.status_code;
    row.is_timeout = record.is_timeout.value_or(false);
    return row;
}
} // namespace

QCoro::Task<std::optional<qint64>> DatabaseApiReportStore::save(ApiReportRow row)
{
    try {
        ApiReportRecord record = toRecord(row);
        // The await has to stay inside the try block, since a failed save throws when it is
        // resumed here.
        co_return co_await record.save();
    } catch (const std::exception &e) {
        ErrorTracking::captureException(e, QStringLiteral("saving a failed-call report"));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<ApiReportRow>> DatabaseApiReportStore::selectUnsent()
{
    // Declared outside the try block so that a failed read still returns a list, empty when the
    // query itself failed.
    QList<ApiReportRow> rows;
    try {
        const QList<ApiReportRecord> records = co_await ApiReportRecord::notSent();
        rows.reserve(records.size());
        for (const ApiReportRecord &record : records) {
            rows.append(toRow(record));
        }
    } catch (const std::exception &e) {
        ErrorTracking::captureException(e, QStringLiteral("reading failed-call reports"));
    }
    co_return rows;
}

// The in-memory store's source defines this same function, so a program links one of the two.
std::shared_ptr<ApiReportStore> ApiReportStore::createDefault()
{
    return std::make_shared<DatabaseApiReportStore>();
}
