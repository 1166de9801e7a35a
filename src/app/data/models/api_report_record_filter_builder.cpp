/*
 * Instantiates the filter builder's template code for this record, once.
 */
#include "data/models/api_report_record_filter_builder.h"

#include "data/models/api_report_record.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<ApiReportRecord, ApiReportRecordFilterBuilder>;
