/*
 * Compiles the coupon filter builder's base template once for the program.
 */
#include "data/models/restaurant_order_coupon_filter_builder.h"

#include "data/models/restaurant_order_coupon.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderCoupon, RestaurantOrderCouponFilterBuilder>;
