/*
 * Describes the table "restaurantOrderItemSupplementaryOption", the extras chosen for an order
 * item, with their own quantity, price and taxes.
 */
#include "data/models/table_restaurant_order_item_supplementary_option.h"

#include "data/models/table_restaurant_order_item.h"

TableRestaurantOrderItemSupplementaryOption::TableRestaurantOrderItemSupplementaryOption()
{
    tableName = QStringLiteral("restaurantOrderItemSupplementaryOption");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("restaurantOrderItemId"), TableRestaurantOrderItem::shared());
    addField(QStringLiteral("supplementary_option_id"), DbType::integer);
    addField(QStringLiteral("product_supplementary_id"), DbType::integer, QVariant(0));
    addField(QStringLiteral("quantity"), DbType::integer, QVariant(1));
    // The price has no default, while both taxes fall back to 0: an extra stored without these
    // three values has an absent price and zero taxes.
    addField(QStringLiteral("price"), DbType::real);
    addField(QStringLiteral("tax_value"), DbType::real, QVariant(0));
    addField(QStringLiteral("tobacco_tax_value"), DbType::real, QVariant(0));
    init();
}
