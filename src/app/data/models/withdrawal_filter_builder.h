/*
 * Gives withdrawal queries typed access to their columns, each getter starting a criterion that
 * the base builder collects.
 */
#pragma once

#include "orm/record_filter_builder.h"

// A forward declaration is enough here, and withdrawal.h includes this header at its own end.
class Withdrawal;

// The query builder of the table "withdrawal": one criterion getter per column.
class WithdrawalFilterBuilder : public RecordFilterBuilder<Withdrawal, WithdrawalFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    // Name and type are repeated from the record, so a column changed in Withdrawal::schema() has
    // to be changed here too.
    Field shiftId() { return field(QStringLiteral("shiftId"), DbType::integer); }
    Field expenditure_id() { return field(QStringLiteral("expenditure_id"), DbType::integer); }
    Field reason() { return field(QStringLiteral("reason"), DbType::text); }
    Field notes() { return field(QStringLiteral("notes"), DbType::text); }
    Field amount() { return field(QStringLiteral("amount"), DbType::real); }
    Field sent_to_server() { return field(QStringLiteral("sent_to_server"), DbType::bool_); }
    Field payment_id() { return field(QStringLiteral("payment_id"), DbType::integer); }
    Field vat_rate() { return field(QStringLiteral("vat_rate"), DbType::real); }
};

using WithdrawalField = RecordField<WithdrawalFilterBuilder>;

// Keeps including units from instantiating the base; withdrawal_filter_builder.cpp does it once.
extern template class RecordFilterBuilder<Withdrawal, WithdrawalFilterBuilder>;
