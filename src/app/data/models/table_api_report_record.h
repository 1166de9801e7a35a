/*
 * Gives callers the definition of the API report table through shared(), which obtains it from
 * sharedTableDefinition.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "apiReportRecord".
class TableApiReportRecord : public NorvaneTableBase
{
public:
    TableApiReportRecord();

    static std::shared_ptr<TableApiReportRecord> shared()
    {
        return sharedTableDefinition<TableApiReportRecord>();
    }
};
