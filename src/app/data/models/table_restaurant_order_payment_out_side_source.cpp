/*
 * Describes the table "restaurantOrderPaymentOutSideSource", a smaller form of the order payment
 * table.
 */
#include "data/models/table_restaurant_order_payment_out_side_source.h"

#include "data/models/table_restaurant_order.h"
#include "data/models/table_restaurant_order_return.h"

TableRestaurantOrderPaymentOutSideSource::TableRestaurantOrderPaymentOutSideSource()
{
    tableName = QStringLiteral("restaurantOrderPaymentOutSideSource");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    // Only orders and order returns can be referred to; there are no insurance links, cash amounts
    // or transaction columns as in "restaurantOrderPayment".
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    addRelationship(QStringLiteral("restaurantOrderReturnId"), TableRestaurantOrderReturn::shared());
    addField(QStringLiteral("price"), DbType::real);
    addField(QStringLiteral("payment_id"), DbType::integer);
    init();
}
