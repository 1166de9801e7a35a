/*
 * Describes the table "restaurantOrderPayment", which keeps a paid price with its payment method
 * id, cash amounts and card transaction details.
 */
#include "data/models/table_restaurant_order_payment.h"

#include "data/models/table_order_insurance.h"
#include "data/models/table_order_insurance_refund.h"
#include "data/models/table_restaurant_order.h"
#include "data/models/table_restaurant_order_return.h"

TableRestaurantOrderPayment::TableRestaurantOrderPayment()
{
    tableName = QStringLiteral("restaurantOrderPayment");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    // Four parents are possible: an order, an order return, an insurance or an insurance refund.
    // None of these links is given a default.
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    addRelationship(QStringLiteral("restaurantOrderReturnId"), TableRestaurantOrderReturn::shared());
    addRelationship(QStringLiteral("orderInsuranceId"), TableOrderInsurance::shared());
    addRelationship(QStringLiteral("orderInsuranceRefundId"), TableOrderInsuranceRefund::shared());
    addField(QStringLiteral("price"), DbType::real);
    addField(QStringLiteral("payment_id"), DbType::integer);
    addField(QStringLiteral("cash_inputted_amount"), DbType::real);
    addField(QStringLiteral("cash_remaining_amount"), DbType::real);
    // The suffix is upper case here, unlike transaction_uuid in "nearPayPayment"; changing the
    // text would change the column's name.
    addField(QStringLiteral("near_pay_transaction_UUID"), DbType::text);
    addField(QStringLiteral("near_pay_customer_reference_number"), DbType::text);
    addField(QStringLiteral("near_pay_receipt_link"), DbType::text);
    init();
}
