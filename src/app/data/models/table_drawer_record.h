/*
 * Gives callers the drawer table's definition through shared(), with columns set in the
 * constructor.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "drawerRecord".
class TableDrawerRecord : public NorvaneTableBase
{
public:
    TableDrawerRecord();

    static std::shared_ptr<TableDrawerRecord> shared() { return sharedTableDefinition<TableDrawerRecord>(); }
};
