/*
 * Gives each column of the report table a getter that passes the column's name and database type
 * to the shared builder. The caller applies a comparison to the returned field, as notSent() does
 * with is_sent_to_server().equals(false).
 */
#pragma once

#include "orm/record_filter_builder.h"

class ApiReportRecord;

// The query builder of the table "apiReportRecord": one criterion getter per column.
class ApiReportRecordFilterBuilder : public RecordFilterBuilder<ApiReportRecord, ApiReportRecordFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    // ApiReportRecord::schema() does not list this column, yet queries can filter on it.
    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    // From here on each name repeats one given in ApiReportRecord::schema(), so a renamed column
    // has to change in both places.
    Field is_sent_to_server() { return field(QStringLiteral("is_sent_to_server"), DbType::bool_); }
    Field api() { return field(QStringLiteral("api"), DbType::text); }
    Field api_request() { return field(QStringLiteral("api_request"), DbType::text); }
    Field api_response() { return field(QStringLiteral("api_response"), DbType::text); }
    Field api_response_time_in_milliseconds()
    {
        return field(QStringLiteral("api_response_time_in_milliseconds"), DbType::integer);
    }
    Field date_time() { return field(QStringLiteral("date_time"), DbType::datetimeUtc); }
    Field status_code() { return field(QStringLiteral("status_code"), DbType::integer); }
    Field is_timeout() { return field(QStringLiteral("is_timeout"), DbType::bool_); }
};

using ApiReportRecordField = RecordField<ApiReportRecordFilterBuilder>;

extern template class RecordFilterBuilder<ApiReportRecord, ApiReportRecordFilterBuilder>;
