/*
 * Offers the columns of the order item table as typed criteria for the query that
 * RestaurantOrderItem::select() starts. A getter hands its column name and DbType to field().
 * Names and types have to agree with the record's fields and its schema(), since the compiler does
 * not compare them.
 */
#pragma once

#include "orm/record_filter_builder.h"

// Forward declared because the record's header includes this one at its end; including it back
// would form a cycle.
class RestaurantOrderItem;

// The query builder of the table "restaurantOrderItem": one criterion getter per column.
class RestaurantOrderItemFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderItem, RestaurantOrderItemFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field sent_to_kitchen_at() { return field(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    Field restaurantOrderKitchenOperationId()
    {
        return field(QStringLiteral("restaurantOrderKitchenOperationId"), DbType::integer);
    }
    Field category_id() { return field(QStringLiteral("category_id"), DbType::integer); }
    Field product_id() { return field(QStringLiteral("product_id"), DbType::integer); }
    Field quantity() { return field(QStringLiteral("quantity"), DbType::integer); }
    // An integer in the record as well, so weights are whole grams: 1.5 kg is 1500.
    Field weight_in_grams() { return field(QStringLiteral("weight_in_grams"), DbType::integer); }
    Field size_id() { return field(QStringLiteral("size_id"), DbType::integer); }
    // The record holds prices as double, so a price computed as 0.1 + 0.2 does not equal 0.3.
    Field price() { return field(QStringLiteral("price"), DbType::real); }
    Field original_price() { return field(QStringLiteral("original_price"), DbType::real); }
    Field tax_value() { return field(QStringLiteral("tax_value"), DbType::real); }
    Field has_tobacco_tax_enabled()
    {
        return field(QStringLiteral("has_tobacco_tax_enabled"), DbType::bool_);
    }
    Field tobacco_tax_value() { return field(QStringLiteral("tobacco_tax_value"), DbType::real); }
    Field notes() { return field(QStringLiteral("notes"), DbType::text); }
    Field gift_id() { return field(QStringLiteral("gift_id"), DbType::integer); }
    Field gift_code() { return field(QStringLiteral("gift_code"), DbType::text); }
    Field is_redeemed_product_gift()
    {
        return field(QStringLiteral("is_redeemed_product_gift"), DbType::bool_);
    }
    Field gift_code_usage_was_confirmed()
    {
        return field(QStringLiteral("gift_code_usage_was_confirmed"), DbType::bool_);
    }
};

using RestaurantOrderItemField = RecordField<RestaurantOrderItemFilterBuilder>;

// Leaves the base's instantiation to the .cpp, which includes the template bodies.
extern template class RecordFilterBuilder<RestaurantOrderItem, RestaurantOrderItemFilterBuilder>;
