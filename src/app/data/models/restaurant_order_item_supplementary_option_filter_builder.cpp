/*
 * Compiles the supplementary option filter builder's base template once for the program, from the
 * included template bodies.
 */
#include "data/models/restaurant_order_item_supplementary_option_filter_builder.h"

#include "data/models/restaurant_order_item_supplementary_option.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderItemSupplementaryOption,
    RestaurantOrderItemSupplementaryOptionFilterBuilder>;
