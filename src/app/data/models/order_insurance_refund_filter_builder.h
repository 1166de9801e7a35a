/*
 * Offers typed criteria for queries on the refund table. A getter passes its column name and
 * DbType to the base builder and returns a Field, so a query reads as a chain such as
 * is_paid().equals(true), joined to the next criterion by and_().
 */
#pragma once

#include "orm/record_filter_builder.h"

class OrderInsuranceRefund;

// The query builder of the table "orderInsuranceRefund": one criterion getter per column.
class OrderInsuranceRefundFilterBuilder
    : public RecordFilterBuilder<OrderInsuranceRefund, OrderInsuranceRefundFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    // These names must equal the ones bound in OrderInsuranceRefund::schema(); a literal that
    // differs is not caught at compile time.
    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field shiftId() { return field(QStringLiteral("shiftId"), DbType::integer); }
    Field shift_uuid() { return field(QStringLiteral("shift_uuid"), DbType::text); }
    Field server_insurance_id() { return field(QStringLiteral("server_insurance_id"), DbType::integer); }
    Field insurance_uuid() { return field(QStringLiteral("insurance_uuid"), DbType::text); }
    Field refund_insurance_number() { return field(QStringLiteral("refund_insurance_number"), DbType::text); }
    Field amount() { return field(QStringLiteral("amount"), DbType::real); }
    Field is_paid() { return field(QStringLiteral("is_paid"), DbType::bool_); }
    Field notes() { return field(QStringLiteral("notes"), DbType::text); }
    Field status() { return field(QStringLiteral("status"), DbType::text); }
    Field is_sent_to_server() { return field(QStringLiteral("is_sent_to_server"), DbType::bool_); }
    Field create_at() { return field(QStringLiteral("create_at"), DbType::datetimeUtc); }
};

using OrderInsuranceRefundField = RecordField<OrderInsuranceRefundFilterBuilder>;

// The single instantiation lives in the matching .cpp, which spares each including file from
// compiling the base again.
extern template class RecordFilterBuilder<OrderInsuranceRefund, OrderInsuranceRefundFilterBuilder>;
