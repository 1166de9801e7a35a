/*
 * Holds the one compiled copy of the query builder's base template for payments.
 */
#include "data/models/restaurant_order_payment_filter_builder.h"

#include "data/models/restaurant_order_payment.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderPayment, RestaurantOrderPaymentFilterBuilder>;
