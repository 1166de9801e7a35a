/*
 * Gives callers the definition of the table of item extras through shared(); its constructor links
 * it to the order item.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderItemSupplementaryOption".
class TableRestaurantOrderItemSupplementaryOption : public NorvaneTableBase
{
public:
    TableRestaurantOrderItemSupplementaryOption();

    static std::shared_ptr<TableRestaurantOrderItemSupplementaryOption> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderItemSupplementaryOption>();
    }
};
