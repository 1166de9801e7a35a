/*
 * Instantiates the base query builder for OrderInsuranceRefund, once for the program.
 */
#include "data/models/order_insurance_refund_filter_builder.h"

#include "data/models/order_insurance_refund.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<OrderInsuranceRefund, OrderInsuranceRefundFilterBuilder>;
