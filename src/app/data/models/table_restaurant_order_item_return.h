/*
 * Gives callers the item return table's definition through shared(); its constructor fetches the
 * three definitions it refers to.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderItemReturn".
class TableRestaurantOrderItemReturn : public NorvaneTableBase
{
public:
    TableRestaurantOrderItemReturn();

    static std::shared_ptr<TableRestaurantOrderItemReturn> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderItemReturn>();
    }
};
