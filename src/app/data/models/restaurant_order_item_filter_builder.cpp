/*
 * Compiles the order item filter builder's base template once for the program.
 */
#include "data/models/restaurant_order_item_filter_builder.h"

#include "data/models/restaurant_order_item.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderItem, RestaurantOrderItemFilterBuilder>;
