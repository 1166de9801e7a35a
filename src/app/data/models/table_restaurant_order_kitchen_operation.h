/*
 * Gives callers the kitchen operation table's definition through shared(), which the item and item
 * return tables call.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderKitchenOperation".
class TableRestaurantOrderKitchenOperation : public NorvaneTableBase
{
public:
    TableRestaurantOrderKitchenOperation();

    static std::shared_ptr<TableRestaurantOrderKitchenOperation> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderKitchenOperation>();
    }
};
