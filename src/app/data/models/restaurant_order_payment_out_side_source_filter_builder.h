/*
 * Gives typed access to the columns of an outside-source payment query. Each getter hands a column
 * name and database type to the base builder and returns the resulting field.
 */
#pragma once

#include "orm/record_filter_builder.h"

class RestaurantOrderPaymentOutSideSource;

// The query builder of the table "restaurantOrderPaymentOutSideSource": one criterion getter per column.
class RestaurantOrderPaymentOutSideSourceFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderPaymentOutSideSource,
          RestaurantOrderPaymentOutSideSourceFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    // RestaurantOrderReturn starts its child query from this field, so a rename has to be made
    // there too.
    Field restaurantOrderReturnId()
    {
        return field(QStringLiteral("restaurantOrderReturnId"), DbType::integer);
    }
    Field price() { return field(QStringLiteral("price"), DbType::real); }
    // An integer column, in line with the record's optional qint64.
    Field payment_id() { return field(QStringLiteral("payment_id"), DbType::integer); }
};

using RestaurantOrderPaymentOutSideSourceField
    = RecordField<RestaurantOrderPaymentOutSideSourceFilterBuilder>;

extern template class RecordFilterBuilder<RestaurantOrderPaymentOutSideSource,
    RestaurantOrderPaymentOutSideSourceFilterBuilder>;
