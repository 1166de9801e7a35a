/*
 * Gives callers the payment table's definition through shared(); its constructor fetches four
 * parent definitions.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderPayment".
class TableRestaurantOrderPayment : public NorvaneTableBase
{
public:
    TableRestaurantOrderPayment();

    static std::shared_ptr<TableRestaurantOrderPayment> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderPayment>();
    }
};
