/*
 * Gives typed access to the columns of a payment query. A getter names a column and its database
 * type, and the base builder turns that into a field on which a criterion is set. The names have
 * to agree with those bound in the record's schema.
 */
#pragma once

#include "orm/record_filter_builder.h"

// A forward declaration is enough, and it avoids a circular include: the record's header includes
// this one at its end.
class RestaurantOrderPayment;

// The query builder of the table "restaurantOrderPayment": one criterion getter per column.
class RestaurantOrderPaymentFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderPayment, RestaurantOrderPaymentFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    // Also used by RestaurantOrderReturn to select the payments of one return.
    Field restaurantOrderReturnId()
    {
        return field(QStringLiteral("restaurantOrderReturnId"), DbType::integer);
    }
    Field orderInsuranceId() { return field(QStringLiteral("orderInsuranceId"), DbType::integer); }
    Field orderInsuranceRefundId()
    {
        return field(QStringLiteral("orderInsuranceRefundId"), DbType::integer);
    }
    // Amounts are compared as floating-point numbers, matching the double members of the record.
    Field price() { return field(QStringLiteral("price"), DbType::real); }
    Field payment_id() { return field(QStringLiteral("payment_id"), DbType::integer); }
    Field cash_inputted_amount() { return field(QStringLiteral("cash_inputted_amount"), DbType::real); }
    Field cash_remaining_amount() { return field(QStringLiteral("cash_remaining_amount"), DbType::real); }
    Field near_pay_transaction_UUID()
    {
        return field(QStringLiteral("near_pay_transaction_UUID"), DbType::text);
    }
    Field near_pay_customer_reference_number()
    {
        return field(QStringLiteral("near_pay_customer_reference_number"), DbType::text);
    }
    Field near_pay_receipt_link() { return field(QStringLiteral("near_pay_receipt_link"), DbType::text); }
};

using RestaurantOrderPaymentField = RecordField<RestaurantOrderPaymentFilterBuilder>;

// Stops including files from instantiating the template themselves; the matching definition is in
// the .cpp file.
extern template class RecordFilterBuilder<RestaurantOrderPayment, RestaurantOrderPaymentFilterBuilder>;
