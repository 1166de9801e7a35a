/*
 * Describes the table "apiReportRecord" in its constructor: name, key and soft deletion first,
 * then the columns for one API call with its request, response, timing and outcome, and init()
 * last.
 */
#include "data/models/table_api_report_record.h"

TableApiReportRecord::TableApiReportRecord()
{
    tableName = QStringLiteral("apiReportRecord");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    // Defaults to false, so a record stored without this value counts as unsent.
    addField(QStringLiteral("is_sent_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("api"), DbType::text);
    addField(QStringLiteral("api_request"), DbType::text);
    addField(QStringLiteral("api_response"), DbType::text);
    addField(QStringLiteral("api_response_time_in_milliseconds"), DbType::integer);
    addField(QStringLiteral("date_time"), DbType::datetimeUtc);
    addField(QStringLiteral("status_code"), DbType::integer);
    addField(QStringLiteral("is_timeout"), DbType::bool_, QVariant(false));
    init();
}
