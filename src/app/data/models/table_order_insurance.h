/*
 * Gives callers the insurance table's definition through shared(), also used by tables that refer
 * to it.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "orderInsurance".
class TableOrderInsurance : public NorvaneTableBase
{
public:
    TableOrderInsurance();

    static std::shared_ptr<TableOrderInsurance> shared()
    {
        return sharedTableDefinition<TableOrderInsurance>();
    }
};
