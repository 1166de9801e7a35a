/*
 * Offers the columns of the supplementary option table as typed criteria for the query that
 * RestaurantOrderItemSupplementaryOption::select() starts. The getters pass names and types as
 * given here, so they have to match the record's schema().
 */
#pragma once

#include "orm/record_filter_builder.h"

// A full include would form a cycle, as the record's header ends by including this one.
class RestaurantOrderItemSupplementaryOption;

// The query builder of the table "restaurantOrderItemSupplementaryOption": one criterion getter per column.
class RestaurantOrderItemSupplementaryOptionFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderItemSupplementaryOption,
          RestaurantOrderItemSupplementaryOptionFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    // Used by RestaurantOrderItem to select the options of one item, with its id as the value.
    Field restaurantOrderItemId() { return field(QStringLiteral("restaurantOrderItemId"), DbType::integer); }
    Field supplementary_option_id()
    {
        return field(QStringLiteral("supplementary_option_id"), DbType::integer);
    }
    Field product_supplementary_id()
    {
        return field(QStringLiteral("product_supplementary_id"), DbType::integer);
    }
    Field quantity() { return field(QStringLiteral("quantity"), DbType::integer); }
    Field price() { return field(QStringLiteral("price"), DbType::real); }
    Field tax_value() { return field(QStringLiteral("tax_value"), DbType::real); }
    Field tobacco_tax_value() { return field(QStringLiteral("tobacco_tax_value"), DbType::real); }
};

using RestaurantOrderItemSupplementaryOptionField
    = RecordField<RestaurantOrderItemSupplementaryOptionFilterBuilder>;

// Keeps including files from instantiating the base's non-inline members again.
extern template class RecordFilterBuilder<RestaurantOrderItemSupplementaryOption,
    RestaurantOrderItemSupplementaryOptionFilterBuilder>;
