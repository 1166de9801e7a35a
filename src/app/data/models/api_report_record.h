#pragma once

#include "data/models/table_api_report_record.h"
#include "data/models/table_manager.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class ApiReportRecordFilterBuilder;

using ApiReportRecordManager = TableManager<TableApiReportRecord>;

// One row of the table "apiReportRecord".
class ApiReportRecord : public TableRecord<ApiReportRecord>
{
public:
    using Definition = TableApiReportRecord;
    using Manager = ApiReportRecordManager;
    using FilterBuilder = ApiReportRecordFilterBuilder;

    // A new record with the table's defaults.
    ApiReportRecord();

    std::optional<bool> is_sent_to_server;
    std::optional<QString> api;
    std::optional<QString> api_request;
    std::optional<QString> api_response;
    std::optional<qint64> api_response_time_in_milliseconds;
    std::optional<QDateTime> date_time;
    std::optional<qint64> status_code;
    std::optional<bool> is_timeout;

    // A query over the table, hiding marked rows when this record soft-deletes.
    ApiReportRecordFilterBuilder select() const;

    // The reports not handed to the error-tracking service yet.
    static QCoro::Task<QList<ApiReportRecord>> notSent();

    const ApiReportRecordManager &_mnApiReportRecord() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<ApiReportRecord> &schema();
};

extern template class TableRecord<ApiReportRecord>;

#include "data/models/api_report_record_filter_builder.h"
