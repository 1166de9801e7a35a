/*
 * Describes the table "restaurantOrderItemReturn", which links a returned quantity of one order
 * item to the return it belongs to.
 */
#include "data/models/table_restaurant_order_item_return.h"

#include "data/models/table_restaurant_order_item.h"
#include "data/models/table_restaurant_order_kitchen_operation.h"
#include "data/models/table_restaurant_order_return.h"

TableRestaurantOrderItemReturn::TableRestaurantOrderItemReturn()
{
    tableName = QStringLiteral("restaurantOrderItemReturn");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("restaurantOrderItemId"), TableRestaurantOrderItem::shared());
    addField(QStringLiteral("was_order_paid"), DbType::bool_, QVariant(false));
    addRelationship(QStringLiteral("restaurantOrderReturnId"), TableRestaurantOrderReturn::shared());
    addField(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc);
    // A row holds its own quantity, so returning 1 of 3 pieces needs no change to the item's
    // quantity.
    addField(QStringLiteral("quantity"), DbType::integer, QVariant(1));
    // Separate from the item's own kitchen operation, so the return can refer to a different one.
    addRelationship(
        QStringLiteral("restaurantOrderKitchenOperationId"), TableRestaurantOrderKitchenOperation::shared());
    init();
}
