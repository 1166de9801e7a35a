/*
 * Gives typed access to the columns of a kitchen operation query. Each getter passes a column name
 * and its database type to the base builder, which returns the field to compare.
 */
#pragma once

#include "orm/record_filter_builder.h"

class RestaurantOrderKitchenOperation;

// The query builder of the table "restaurantOrderKitchenOperation": one criterion getter per column.
class RestaurantOrderKitchenOperationFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderKitchenOperation,
          RestaurantOrderKitchenOperationFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    // The id is inherited by the record, so its schema has no column line for it.
    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field uuid() { return field(QStringLiteral("uuid"), DbType::text); }
    // The type must suit the record's QDateTime member.
    Field sent_to_kitchen_at() { return field(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc); }
    Field is_printed() { return field(QStringLiteral("is_printed"), DbType::bool_); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
};

using RestaurantOrderKitchenOperationField = RecordField<RestaurantOrderKitchenOperationFilterBuilder>;

extern template class RecordFilterBuilder<RestaurantOrderKitchenOperation,
    RestaurantOrderKitchenOperationFilterBuilder>;
