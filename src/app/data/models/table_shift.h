#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "shift".
class TableShift : public NorvaneTableBase
{
public:
    TableShift();

    static std::shared_ptr<TableShift> shared() { return sharedTableDefinition<TableShift>(); }
};
