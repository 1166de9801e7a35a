/*
 * Gives callers the definition of the outside-source payment table through shared(); its
 * constructor links orders and order returns.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderPaymentOutSideSource".
class TableRestaurantOrderPaymentOutSideSource : public NorvaneTableBase
{
public:
    TableRestaurantOrderPaymentOutSideSource();

    static std::shared_ptr<TableRestaurantOrderPaymentOutSideSource> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderPaymentOutSideSource>();
    }
};
