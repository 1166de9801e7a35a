/*
 * Holds the one compiled copy of the query builder's base template for kitchen operations.
 */
#include "data/models/restaurant_order_kitchen_operation_filter_builder.h"

#include "data/models/restaurant_order_kitchen_operation.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<RestaurantOrderKitchenOperation,
    RestaurantOrderKitchenOperationFilterBuilder>;
