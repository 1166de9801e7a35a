/*
 * Gives callers the order item table's definition through shared(), used by the item return and
 * option tables.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderItem".
class TableRestaurantOrderItem : public NorvaneTableBase
{
public:
    TableRestaurantOrderItem();

    static std::shared_ptr<TableRestaurantOrderItem> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderItem>();
    }
};
