/*
 * Holds the one compiled copy of the query builder's base template for outside-source payments.
 */
#include "data/models/restaurant_order_payment_out_side_source_filter_builder.h"

#include "data/models/restaurant_order_payment_out_side_source.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderPaymentOutSideSource,
    RestaurantOrderPaymentOutSideSourceFilterBuilder>;
