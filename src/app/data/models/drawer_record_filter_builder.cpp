/*
 * Holds the instantiation that the header's extern template declaration refers to.
 */
#include "data/models/drawer_record_filter_builder.h"

#include "data/models/drawer_record.h"
#include "orm/record_filter_builder_impl.h"

template class RecordFilterBuilder<DrawerRecord, DrawerRecordFilterBuilder>;
