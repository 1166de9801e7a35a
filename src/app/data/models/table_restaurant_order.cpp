/*
 * Describes the table "restaurantOrder", the parent that items, coupons, returns, payments,
 * kitchen operations and insurances point to. Its own relationship goes to the shift alone.
 * Definitions fetch their parents while being constructed, so this one must not refer back to a
 * table that depends on it, or construction would go in a circle.
 */
#include "data/models/table_restaurant_order.h"

#include "data/models/table_shift.h"

TableRestaurantOrder::TableRestaurantOrder()
{
    tableName = QStringLiteral("restaurantOrder");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addField(QStringLiteral("is_confirmed"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("uuid"), DbType::text);
    addField(QStringLiteral("global_uuid"), DbType::text);
    addField(QStringLiteral("order_number"), DbType::text);
    addField(QStringLiteral("create_at"), DbType::datetimeUtc);
    addField(QStringLiteral("completed_at"), DbType::datetimeUtc);
    addField(QStringLiteral("vat_percentage"), DbType::real, QVariant(0));
    addField(QStringLiteral("notes"), DbType::text);
    addField(QStringLiteral("client_phone_number"), DbType::text);
    addField(QStringLiteral("client_name"), DbType::text);
    // The driver's name is stored beside the id, so it can be shown without looking the driver up.
    addField(QStringLiteral("delivery_driver_id"), DbType::integer);
    addField(QStringLiteral("delivery_driver_name"), DbType::text);
    // Besides the link to the local shift row, the order carries two text identifiers, matching in
    // type the uuid and server_id columns of "shift".
    addRelationship(QStringLiteral("shiftId"), TableShift::shared());
    addField(QStringLiteral("shift_uuid"), DbType::text);
    addField(QStringLiteral("shift_server_id"), DbType::text);
    addField(QStringLiteral("membership_number"), DbType::text);
    addField(QStringLiteral("user_id"), DbType::integer);
    addField(QStringLiteral("online_order_id"), DbType::integer);
    addField(QStringLiteral("online_coupon_amount"), DbType::real, QVariant(0));
    addField(QStringLiteral("online_delivery_location"), DbType::text);
    addField(QStringLiteral("delivery_fees"), DbType::real, QVariant(0));
    // These flags default to false, so an order stored without them is unpaid, not canceled and
    // not yet sent.
    addField(QStringLiteral("will_be_paid_later"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_delivery_order"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_paid"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_canceled"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_sent_to_server"), DbType::bool_, QVariant(false));
    // Kept apart from is_sent_to_server, so the two states can change independently.
    addField(QStringLiteral("is_customer_data_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_take_out"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("table_division_id"), DbType::integer);
    addField(QStringLiteral("table_id"), DbType::integer);
    addField(QStringLiteral("pager_number"), DbType::integer);
    addField(QStringLiteral("qr_first_stage"), DbType::text);
    addField(QStringLiteral("qr_second_stage"), DbType::text);
    addField(QStringLiteral("gift_id"), DbType::integer);
    addField(QStringLiteral("gift_code"), DbType::text);
    addField(QStringLiteral("gift_amount"), DbType::real, QVariant(0));
    addField(QStringLiteral("gift_code_usage_was_confirmed"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("sales_channel_id"), DbType::integer);
    // No default here, so a missing tobacco setting stays distinguishable from 0, unlike
    // delivery_fees.
    addField(QStringLiteral("minimum_tobacco_price"), DbType::real);
    addField(QStringLiteral("tobacco_tax_percentage"), DbType::real);
    init();
}
