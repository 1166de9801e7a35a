/*
 * Gives typed access to the columns of an order return query. Each getter passes a column name and
 * a database type to the base builder and returns a field for a criterion. The getters are not
 * const, so a query must be held in a non-const variable to be extended.
 */
#pragma once

#include "orm/record_filter_builder.h"

// The record's header includes this file after its own class, so only the name is needed here.
class RestaurantOrderReturn;

// The query builder of the table "restaurantOrderReturn": one criterion getter per column.
class RestaurantOrderReturnFilterBuilder
    : public RecordFilterBuilder<RestaurantOrderReturn, RestaurantOrderReturnFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field restaurantOrderId() { return field(QStringLiteral("restaurantOrderId"), DbType::integer); }
    Field uuid() { return field(QStringLiteral("uuid"), DbType::text); }
    Field global_uuid() { return field(QStringLiteral("global_uuid"), DbType::text); }
    Field return_reason() { return field(QStringLiteral("return_reason"), DbType::text); }
    // Declared as a UTC date and time, whereas the member is a plain QDateTime that can carry any
    // time zone.
    Field create_at() { return field(QStringLiteral("create_at"), DbType::datetimeUtc); }
    Field was_paid() { return field(QStringLiteral("was_paid"), DbType::bool_); }
    Field is_confirmed() { return field(QStringLiteral("is_confirmed"), DbType::bool_); }
    Field qr_first_stage() { return field(QStringLiteral("qr_first_stage"), DbType::text); }
    Field qr_second_stage() { return field(QStringLiteral("qr_second_stage"), DbType::text); }
};

using RestaurantOrderReturnField = RecordField<RestaurantOrderReturnFilterBuilder>;

// Including files rely on a single explicit instantiation instead of producing their own.
extern template class RecordFilterBuilder<RestaurantOrderReturn, RestaurantOrderReturnFilterBuilder>;
