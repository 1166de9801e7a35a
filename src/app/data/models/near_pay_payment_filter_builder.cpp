/*
 * Emits the one explicit instantiation of the NearPayPayment query builder's base template.
 */
#include "data/models/near_pay_payment_filter_builder.h"

#include "data/models/near_pay_payment.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<NearPayPayment, NearPayPaymentFilterBuilder>;
