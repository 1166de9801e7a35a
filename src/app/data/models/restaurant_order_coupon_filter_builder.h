/*
 * Gives queries on the coupon table typed access to its columns: a getter passes a column name and
 * its DbType to field() and returns the resulting Field.
 */
#pragma once

#include "orm/record_filter_builder.h"

// The name suffices here, because the record serves only as a template argument.
class RestaurantOrderCoupon;

// The query builder of the table "restaurantOrderCoupon": one criterion getter per column.
class RestaurantOrderCouponFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderCoupon, RestaurantOrderCouponFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    Field coupon_id() { return field(QStringLiteral("coupon_id"), DbType::integer); }
    Field coupon_code() { return field(QStringLiteral("coupon_code"), DbType::text); }
    Field value() { return field(QStringLiteral("value"), DbType::real); }
    Field is_fixed_value() { return field(QStringLiteral("is_fixed_value"), DbType::bool_); }
    Field products() { return field(QStringLiteral("products"), DbType::text); }
};

using RestaurantOrderCouponField = RecordField<RestaurantOrderCouponFilterBuilder>;

// Including files rely on the instantiation in the .cpp instead of generating the base's members
// again.
extern template class RecordFilterBuilder<RestaurantOrderCoupon, RestaurantOrderCouponFilterBuilder>;
