/*
 * Holds the single explicit instantiation that the header's extern template declaration relies on.
 */
#include "data/models/withdrawal_filter_builder.h"

#include "data/models/withdrawal.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<Withdrawal, WithdrawalFilterBuilder>;
