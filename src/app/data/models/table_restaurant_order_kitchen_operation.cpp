/*
 * Describes the table "restaurantOrderKitchenOperation", a sending of order content to the
 * kitchen, to which items and item returns can point.
 */
#include "data/models/table_restaurant_order_kitchen_operation.h"

#include "data/models/table_restaurant_order.h"

TableRestaurantOrderKitchenOperation::TableRestaurantOrderKitchenOperation()
{
    tableName = QStringLiteral("restaurantOrderKitchenOperation");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addField(QStringLiteral("uuid"), DbType::text);
    addField(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc);
    // False by default, so being sent and being printed are recorded separately.
    addField(QStringLiteral("is_printed"), DbType::bool_, QVariant(false));
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    init();
}
