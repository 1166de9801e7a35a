/*
 * Gives each column of the shift table a typed starting point for a criterion, pairing the column
 * name with its database type. A getter returns a field whose comparison leads back to the
 * builder, which is how calls chain into one query.
 */
#pragma once

#include "orm/record_filter_builder.h"

// Only declared here, because shift.h includes this header at its end and including it back would
// be circular.
class Shift;

// The query builder of the table "shift": one criterion getter per column.
class ShiftFilterBuilder : public RecordFilterBuilder<Shift, ShiftFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field status_index() { return field(QStringLiteral("status_index"), DbType::integer); }
    Field server_id() { return field(QStringLiteral("server_id"), DbType::text); }
    Field server_shift_number() { return field(QStringLiteral("server_shift_number"), DbType::text); }
    Field uuid() { return field(QStringLiteral("uuid"), DbType::text); }
    // Both time columns are typed as UTC date-times, so local times need that difference kept in
    // mind when compared.
    Field start_at() { return field(QStringLiteral("start_at"), DbType::datetimeUtc); }
    Field ended_at() { return field(QStringLiteral("ended_at"), DbType::datetimeUtc); }
    Field token() { return field(QStringLiteral("token"), DbType::text); }
    Field user_id() { return field(QStringLiteral("user_id"), DbType::integer); }
    Field membership_number() { return field(QStringLiteral("membership_number"), DbType::text); }
    Field branch_id() { return field(QStringLiteral("branch_id"), DbType::integer); }
    Field start_drawer_amount() { return field(QStringLiteral("start_drawer_amount"), DbType::real); }
    Field end_drawer_amount() { return field(QStringLiteral("end_drawer_amount"), DbType::real); }
};

using ShiftField = RecordField<ShiftFilterBuilder>;

extern template class RecordFilterBuilder<Shift, ShiftFilterBuilder>;
