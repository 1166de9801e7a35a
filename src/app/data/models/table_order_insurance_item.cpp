/*
 * Describes the table "orderInsuranceItem", whose rows give the quantity of one pot covered by an
 * order insurance.
 */
#include "data/models/table_order_insurance_item.h"

#include "data/models/table_order_insurance.h"

TableOrderInsuranceItem::TableOrderInsuranceItem()
{
    tableName = QStringLiteral("orderInsuranceItem");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("orderInsuranceId"), TableOrderInsurance::shared());
    // A bare number with no relationship behind it, unlike orderInsuranceId.
    addField(QStringLiteral("pot_id"), DbType::integer);
    addField(QStringLiteral("quantity"), DbType::integer);
    init();
}
