/*
 * Gives drawer record queries one typed getter per column, so callers write
 * is_sent_to_server().equals(false) instead of spelling column names.
 */
#pragma once

#include "orm/record_filter_builder.h"

// A forward declaration is enough and avoids an include cycle, since drawer_record.h includes this
// header at its end.
class DrawerRecord;

// The query builder of the table "drawerRecord": one criterion getter per column.
class DrawerRecordFilterBuilder : public RecordFilterBuilder<DrawerRecord, DrawerRecordFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    // Column texts from here on repeat those registered in DrawerRecord::schema(); rename both
    // together.
    Field shiftId() { return field(QStringLiteral("shiftId"), DbType::integer); }
    Field is_sent_to_server() { return field(QStringLiteral("is_sent_to_server"), DbType::bool_); }
    Field create_at() { return field(QStringLiteral("create_at"), DbType::datetimeUtc); }
    Field reason_index() { return field(QStringLiteral("reason_index"), DbType::integer); }
    Field notes() { return field(QStringLiteral("notes"), DbType::text); }
};

using DrawerRecordField = RecordField<DrawerRecordFilterBuilder>;

extern template class RecordFilterBuilder<DrawerRecord, DrawerRecordFilterBuilder>;
