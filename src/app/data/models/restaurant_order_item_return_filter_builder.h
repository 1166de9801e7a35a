/*
 * Offers the columns of the item return table as typed criteria for the query that
 * RestaurantOrderItemReturn::select() starts; RestaurantOrderItem also uses it to narrow returns
 * to one order item.
 */
#pragma once

#include "orm/record_filter_builder.h"

// Only declared, because the record's header includes this one at its end.
class RestaurantOrderItemReturn;

// The query builder of the table "restaurantOrderItemReturn": one criterion getter per column.
class RestaurantOrderItemReturnFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderItemReturn, RestaurantOrderItemReturnFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    // RestaurantOrderItem::getRestaurantOrderItemReturns() starts its query here: for item 12 it
    // adds restaurantOrderItemId = 12.
    Field restaurantOrderItemId() { return field(QStringLiteral("restaurantOrderItemId"), DbType::integer); }
    Field was_order_paid() { return field(QStringLiteral("was_order_paid"), DbType::bool_); }
    Field restaurantOrderReturnId()
    {
        return field(QStringLiteral("restaurantOrderReturnId"), DbType::integer);
    }
    Field sent_to_kitchen_at() { return field(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc); }
    Field quantity() { return field(QStringLiteral("quantity"), DbType::integer); }
    Field restaurantOrderKitchenOperationId()
    {
        return field(QStringLiteral("restaurantOrderKitchenOperationId"), DbType::integer);
    }
};

using RestaurantOrderItemReturnField = RecordField<RestaurantOrderItemReturnFilterBuilder>;

extern template class RecordFilterBuilder<RestaurantOrderItemReturn, RestaurantOrderItemReturnFilterBuilder>;
