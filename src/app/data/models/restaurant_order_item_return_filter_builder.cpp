/*
 * Compiles the item return filter builder's base template once for the program.
 */
#include "data/models/restaurant_order_item_return_filter_builder.h"

#include "data/models/restaurant_order_item_return.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderItemReturn, RestaurantOrderItemReturnFilterBuilder>;
