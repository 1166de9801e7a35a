/*
 * Describes the table "restaurantOrderItem", one ordered product with its size, prices, taxes and
 * gift state. It refers to the order and to a kitchen operation, which itself refers to the order,
 * so neither of those definitions may refer back to items.
 */
#include "data/models/table_restaurant_order_item.h"

#include "data/models/table_restaurant_order.h"
#include "data/models/table_restaurant_order_kitchen_operation.h"

TableRestaurantOrderItem::TableRestaurantOrderItem()
{
    tableName = QStringLiteral("restaurantOrderItem");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addField(QStringLiteral("sent_to_kitchen_at"), DbType::datetimeUtc);
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    addRelationship(
        QStringLiteral("restaurantOrderKitchenOperationId"), TableRestaurantOrderKitchenOperation::shared());
    addField(QStringLiteral("category_id"), DbType::integer);
    addField(QStringLiteral("product_id"), DbType::integer);
    // A row stored without a quantity counts as one piece, whereas the weight below has no default
    // and can stay absent.
    addField(QStringLiteral("quantity"), DbType::integer, QVariant(1));
    addField(QStringLiteral("weight_in_grams"), DbType::integer);
    addField(QStringLiteral("size_id"), DbType::integer);
    addField(QStringLiteral("price"), DbType::real, QVariant(0));
    // Stored separately from price, so a changed price does not lose the earlier one.
    addField(QStringLiteral("original_price"), DbType::real, QVariant(0));
    addField(QStringLiteral("tax_value"), DbType::real, QVariant(0));
    addField(QStringLiteral("has_tobacco_tax_enabled"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("tobacco_tax_value"), DbType::real, QVariant(0));
    addField(QStringLiteral("notes"), DbType::text);
    addField(QStringLiteral("gift_id"), DbType::integer);
    addField(QStringLiteral("gift_code"), DbType::text);
    // Says the item was redeemed with a gift; whether the code's use was confirmed is a separate
    // flag.
    addField(QStringLiteral("is_redeemed_product_gift"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("gift_code_usage_was_confirmed"), DbType::bool_, QVariant(false));
    init();
}
