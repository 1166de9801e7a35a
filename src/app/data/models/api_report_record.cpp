/*
 * Binds the members of a report row to the columns of its table and starts queries over them.
 * schema() pairs column names with members, select() makes a filter builder from a record, and
 * notSent() narrows such a builder to unsent rows. The record's template code is instantiated at
 * the end, matching the extern declaration in the header.
 */
#include "data/models/api_report_record.h"

#include "orm/table_record_impl.h"

ApiReportRecord::ApiReportRecord()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> ApiReportRecord::definition()
{
    return TableApiReportRecord::shared();
}

const RecordSchema<ApiReportRecord> &ApiReportRecord::schema()
{
    // The lambda runs once, on the first call; later calls return the same object, so callers may
    // keep the reference.
    static const RecordSchema<ApiReportRecord> shared = [] {
        RecordSchema<ApiReportRecord> s(TableApiReportRecord::shared());
        s.column(QStringLiteral("is_sent_to_server"), &ApiReportRecord::is_sent_to_server);
        s.column(QStringLiteral("api"), &ApiReportRecord::api);
        s.column(QStringLiteral("api_request"), &ApiReportRecord::api_request);
        s.column(QStringLiteral("api_response"), &ApiReportRecord::api_response);
        s.column(QStringLiteral("api_response_time_in_milliseconds"),
            &ApiReportRecord::api_response_time_in_milliseconds);
        s.column(QStringLiteral("date_time"), &ApiReportRecord::date_time);
        s.column(QStringLiteral("status_code"), &ApiReportRecord::status_code);
        s.column(QStringLiteral("is_timeout"), &ApiReportRecord::is_timeout);
        s.complete();
        return s;
    }();
    return shared;
}

ApiReportRecordFilterBuilder ApiReportRecord::select() const
{
    return ApiReportRecordFilterBuilder(*this);
}

QCoro::Task<QList<ApiReportRecord>> ApiReportRecord::notSent()
{
    auto query = ApiReportRecord().select();
    query.is_sent_to_server().equals(false);
    return query.toList();
}

const ApiReportRecordManager &ApiReportRecord::_mnApiReportRecord() const
{
    // The cast is not checked at run time: manager() has to return an ApiReportRecordManager.
    return static_cast<const ApiReportRecordManager &>(*manager());
}

template class TableRecord<ApiReportRecord>;
