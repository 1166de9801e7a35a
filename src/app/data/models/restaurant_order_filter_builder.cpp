/*
 * Compiles the order filter builder's base template once for the program.
 */
#include "data/models/restaurant_order_filter_builder.h"

#include "data/models/restaurant_order.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrder, RestaurantOrderFilterBuilder>;
