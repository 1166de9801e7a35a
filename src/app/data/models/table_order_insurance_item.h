/*
 * Gives callers the insurance item table's definition through shared(); its constructor links it
 * to the insurance.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "orderInsuranceItem".
class TableOrderInsuranceItem : public NorvaneTableBase
{
public:
    TableOrderInsuranceItem();

    static std::shared_ptr<TableOrderInsuranceItem> shared()
    {
        return sharedTableDefinition<TableOrderInsuranceItem>();
    }
};
