/*
 * Gives queries on the deposit table typed criteria: a getter names one column with its DbType and
 * hands back the base builder's Field, on which the caller chains the comparison.
 */
#pragma once

#include "orm/record_filter_builder.h"

// A forward declaration is enough here, and order_insurance.h itself includes this header at its
// end.
class OrderInsurance;

// The query builder of the table "orderInsurance": one criterion getter per column.
class OrderInsuranceFilterBuilder : public RecordFilterBuilder<OrderInsurance, OrderInsuranceFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    // The column names and types are plain literals, so a renamed column must be changed here as
    // well.
    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field shiftId() { return field(QStringLiteral("shiftId"), DbType::integer); }
    Field shift_uuid() { return field(QStringLiteral("shift_uuid"), DbType::text); }
    Field uuid() { return field(QStringLiteral("uuid"), DbType::text); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    Field insurance_number() { return field(QStringLiteral("insurance_number"), DbType::text); }
    Field customer_phone_number() { return field(QStringLiteral("customer_phone_number"), DbType::text); }
    Field customer_name() { return field(QStringLiteral("customer_name"), DbType::text); }
    Field amount() { return field(QStringLiteral("amount"), DbType::real); }
    Field is_paid() { return field(QStringLiteral("is_paid"), DbType::bool_); }
    Field is_sent_to_server() { return field(QStringLiteral("is_sent_to_server"), DbType::bool_); }
    Field create_at() { return field(QStringLiteral("create_at"), DbType::datetimeUtc); }
};

using OrderInsuranceField = RecordField<OrderInsuranceFilterBuilder>;

// Stops including files from instantiating the base themselves; the matching .cpp must keep the
// same template arguments.
extern template class RecordFilterBuilder<OrderInsurance, OrderInsuranceFilterBuilder>;
