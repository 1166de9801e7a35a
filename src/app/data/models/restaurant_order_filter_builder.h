/*
 * Turns the columns of the order table into typed criteria for queries. A caller picks a column
 * through its getter, which hands the name and DbType to field(), and then states the condition on
 * the returned Field. The names are plain strings that the compiler does not compare with the
 * table, so a column rename has to be repeated here. The class passes itself to its base as a
 * template argument, and the base's members are instantiated in the matching .cpp.
 */
#pragma once

#include "orm/record_filter_builder.h"

class RestaurantOrder;

// The query builder of the table "restaurantOrder": one criterion getter per column.
class RestaurantOrderFilterBuilder : public RecordFilterBuilder<RestaurantOrder, RestaurantOrderFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field is_confirmed() { return field(QStringLiteral("is_confirmed"), DbType::bool_); }
    Field uuid() { return field(QStringLiteral("uuid"), DbType::text); }
    Field global_uuid() { return field(QStringLiteral("global_uuid"), DbType::text); }
    // A text column despite its name, so order comparisons go by characters: "10" sorts before
    // "9".
    Field order_number() { return field(QStringLiteral("order_number"), DbType::text); }
    // Typed as a UTC date and time, so a local time has to be seen as its UTC instant: 14:00 at
    // UTC+2 is 12:00 here.
    Field create_at() { return field(QStringLiteral("create_at"), DbType::datetimeUtc); }
    Field completed_at() { return field(QStringLiteral("completed_at"), DbType::datetimeUtc); }
    Field vat_percentage() { return field(QStringLiteral("vat_percentage"), DbType::real); }
    Field notes() { return field(QStringLiteral("notes"), DbType::text); }
    // Text keeps a leading zero or plus sign, which an integer column would lose.
    Field client_phone_number() { return field(QStringLiteral("client_phone_number"), DbType::text); }
    Field client_name() { return field(QStringLiteral("client_name"), DbType::text); }
    Field delivery_driver_id() { return field(QStringLiteral("delivery_driver_id"), DbType::integer); }
    Field delivery_driver_name() { return field(QStringLiteral("delivery_driver_name"), DbType::text); }
    Field shiftId() { return field(QStringLiteral("shiftId"), DbType::integer); }
    Field shift_uuid() { return field(QStringLiteral("shift_uuid"), DbType::text); }
    // Text, unlike shiftId and table_id, which are integers.
    Field shift_server_id() { return field(QStringLiteral("shift_server_id"), DbType::text); }
    Field membership_number() { return field(QStringLiteral("membership_number"), DbType::text); }
    Field user_id() { return field(QStringLiteral("user_id"), DbType::integer); }
    Field online_order_id() { return field(QStringLiteral("online_order_id"), DbType::integer); }
    // A real column, like delivery_fees and gift_amount; exact equality on a computed amount can
    // miss, as 0.1 + 0.2 is not 0.3 in binary floating point.
    Field online_coupon_amount() { return field(QStringLiteral("online_coupon_amount"), DbType::real); }
    Field online_delivery_location()
    {
        return field(QStringLiteral("online_delivery_location"), DbType::text);
    }
    Field delivery_fees() { return field(QStringLiteral("delivery_fees"), DbType::real); }
    Field will_be_paid_later() { return field(QStringLiteral("will_be_paid_later"), DbType::bool_); }
    Field is_delivery_order() { return field(QStringLiteral("is_delivery_order"), DbType::bool_); }
    Field is_paid() { return field(QStringLiteral("is_paid"), DbType::bool_); }
    Field is_canceled() { return field(QStringLiteral("is_canceled"), DbType::bool_); }
    Field is_sent_to_server() { return field(QStringLiteral("is_sent_to_server"), DbType::bool_); }
    Field is_customer_data_to_server()
    {
        return field(QStringLiteral("is_customer_data_to_server"), DbType::bool_);
    }
    Field is_take_out() { return field(QStringLiteral("is_take_out"), DbType::bool_); }
    Field table_division_id() { return field(QStringLiteral("table_division_id"), DbType::integer); }
    Field table_id() { return field(QStringLiteral("table_id"), DbType::integer); }
    // An integer, unlike order_number and membership_number, so 9 compares below 10.
    Field pager_number() { return field(QStringLiteral("pager_number"), DbType::integer); }
    Field qr_first_stage() { return field(QStringLiteral("qr_first_stage"), DbType::text); }
    Field qr_second_stage() { return field(QStringLiteral("qr_second_stage"), DbType::text); }
    Field gift_id() { return field(QStringLiteral("gift_id"), DbType::integer); }
    Field gift_code() { return field(QStringLiteral("gift_code"), DbType::text); }
    Field gift_amount() { return field(QStringLiteral("gift_amount"), DbType::real); }
    Field gift_code_usage_was_confirmed()
    {
        return field(QStringLiteral("gift_code_usage_was_confirmed"), DbType::bool_);
    }
    Field sales_channel_id() { return field(QStringLiteral("sales_channel_id"), DbType::integer); }
    Field minimum_tobacco_price() { return field(QStringLiteral("minimum_tobacco_price"), DbType::real); }
    Field tobacco_tax_percentage() { return field(QStringLiteral("tobacco_tax_percentage"), DbType::real); }
};

using RestaurantOrderField = RecordField<RestaurantOrderFilterBuilder>;

// Suppresses implicit instantiation of the base's non-inline members in including files; the
// linker takes them from the object built from the .cpp.
extern template class RecordFilterBuilder<RestaurantOrder, RestaurantOrderFilterBuilder>;
