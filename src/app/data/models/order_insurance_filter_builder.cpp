/*
 * Instantiates the base query builder for OrderInsurance, once for the program.
 */
#include "data/models/order_insurance_filter_builder.h"

#include "data/models/order_insurance.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<OrderInsurance, OrderInsuranceFilterBuilder>;
