/*
 * Holds the explicit instantiation of the query builder's base template for shifts.
 */
#include "data/models/shift_filter_builder.h"

#include "data/models/shift.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<Shift, ShiftFilterBuilder>;
