/*
 * Describes the table "restaurantOrderCoupon", which keeps the coupons applied to an order
 * together with their terms.
 */
#include "data/models/table_restaurant_order_coupon.h"

#include "data/models/table_restaurant_order.h"

TableRestaurantOrderCoupon::TableRestaurantOrderCoupon()
{
    tableName = QStringLiteral("restaurantOrderCoupon");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    addField(QStringLiteral("coupon_id"), DbType::integer);
    addField(QStringLiteral("coupon_code"), DbType::text);
    addField(QStringLiteral("value"), DbType::real);
    // Decides how value is to be read; with the default false, a value of 10 is not a fixed amount
    // of 10.
    addField(QStringLiteral("is_fixed_value"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("products"), DbType::text);
    init();
}
