/*
 * Instantiates the base query builder for OrderInsuranceItem, once for the program.
 */
#include "data/models/order_insurance_item_filter_builder.h"

#include "data/models/order_insurance_item.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<OrderInsuranceItem, OrderInsuranceItemFilterBuilder>;
