/*
 * Gives callers the order return table's definition through shared(), used by the item return and
 * payment tables.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderReturn".
class TableRestaurantOrderReturn : public NorvaneTableBase
{
public:
    TableRestaurantOrderReturn();

    static std::shared_ptr<TableRestaurantOrderReturn> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderReturn>();
    }
};
