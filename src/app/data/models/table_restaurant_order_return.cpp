/*
 * Describes the table "restaurantOrderReturn", the head record of a return, to which the returned
 * items and its payments point.
 */
#include "data/models/table_restaurant_order_return.h"

#include "data/models/table_restaurant_order.h"

TableRestaurantOrderReturn::TableRestaurantOrderReturn()
{
    tableName = QStringLiteral("restaurantOrderReturn");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    addField(QStringLiteral("uuid"), DbType::text);
    addField(QStringLiteral("global_uuid"), DbType::text);
    addField(QStringLiteral("return_reason"), DbType::text);
    addField(QStringLiteral("create_at"), DbType::datetimeUtc);
    // Defaults to true, unlike the other flags here and is_paid of the order, so a return stored
    // without it counts as one for a paid order.
    addField(QStringLiteral("was_paid"), DbType::bool_, QVariant(true));
    addField(QStringLiteral("is_confirmed"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("qr_first_stage"), DbType::text);
    addField(QStringLiteral("qr_second_stage"), DbType::text);
    init();
}
