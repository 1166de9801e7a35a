/*
 * Gives callers the order coupon table's definition through shared(); its constructor links it to
 * the order.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "restaurantOrderCoupon".
class TableRestaurantOrderCoupon : public NorvaneTableBase
{
public:
    TableRestaurantOrderCoupon();

    static std::shared_ptr<TableRestaurantOrderCoupon> shared()
    {
        return sharedTableDefinition<TableRestaurantOrderCoupon>();
    }
};
