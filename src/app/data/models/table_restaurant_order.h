/*
 * Gives callers the order table's definition through shared(), which the dependent tables call
 * while being built.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrder".
class TableRestaurantOrder : public NorvaneTableBase
{
public:
    TableRestaurantOrder();

    static std::shared_ptr<TableRestaurantOrder> shared()
    {
        return sharedTableDefinition<TableRestaurantOrder>();
    }
};
