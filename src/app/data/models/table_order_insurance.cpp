/*
 * Describes the table "orderInsurance": an amount taken for a restaurant order within a shift,
 * with the customer's details and the paid and sent states. Building it also fetches the shift and
 * restaurant order definitions.
 */
#include "data/models/table_order_insurance.h"

#include "data/models/table_restaurant_order.h"
#include "data/models/table_shift.h"

TableOrderInsurance::TableOrderInsurance()
{
    tableName = QStringLiteral("orderInsurance");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("shiftId"), TableShift::shared(), true);
    addField(QStringLiteral("shift_uuid"), DbType::text);
    addField(QStringLiteral("uuid"), DbType::text);
    addRelationship(QStringLiteral("restaurantOrderId"), TableRestaurantOrder::shared());
    // std::nullopt fills the default-value position so that the fourth argument can be given; the
    // column itself has no default.
    addField(QStringLiteral("insurance_number"), DbType::text, std::nullopt, true);
    addField(QStringLiteral("customer_phone_number"), DbType::text, std::nullopt, true);
    addField(QStringLiteral("customer_name"), DbType::text, std::nullopt, true);
    addField(QStringLiteral("amount"), DbType::real, std::nullopt, true);
    addField(QStringLiteral("is_paid"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("is_sent_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("create_at"), DbType::datetimeUtc, std::nullopt, true);
    init();
}
