/*
 * Lets code query stored card payments through typed columns: a getter hands the column name and
 * database type to field() and returns the Field on which a criterion is built.
 */
#pragma once

#include "orm/record_filter_builder.h"

class NearPayPayment;

// The query builder of the table "nearPayPayment": one criterion getter per column.
class NearPayPaymentFilterBuilder : public RecordFilterBuilder<NearPayPayment, NearPayPaymentFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field transaction_uuid() { return field(QStringLiteral("transaction_uuid"), DbType::text); }
    Field customer_reference_number()
    {
        return field(QStringLiteral("customer_reference_number"), DbType::text);
    }
    Field shift_server_id() { return field(QStringLiteral("shift_server_id"), DbType::text); }
    Field amount() { return field(QStringLiteral("amount"), DbType::real); }
};

using NearPayPaymentField = RecordField<NearPayPaymentFilterBuilder>;

// Keeps including files from instantiating the base themselves; they link to the one explicit
// instantiation and need no impl header.
extern template class RecordFilterBuilder<NearPayPayment, NearPayPaymentFilterBuilder>;
