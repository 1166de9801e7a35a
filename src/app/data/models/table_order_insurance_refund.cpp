/*
 * Describes the table "orderInsuranceRefund", which records the return of an insurance amount
 * within a shift.
 */
#include "data/models/table_order_insurance_refund.h"

#include "data/models/table_shift.h"

TableOrderInsuranceRefund::TableOrderInsuranceRefund()
{
    tableName = QStringLiteral("orderInsuranceRefund");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("shiftId"), TableShift::shared());
    addField(QStringLiteral("shift_uuid"), DbType::text);
    // The refunded insurance is identified by a server number and a uuid instead of a relationship
    // to "orderInsurance", so the definition does not tie a refund to a local insurance row.
    addField(QStringLiteral("server_insurance_id"), DbType::integer);
    addField(QStringLiteral("insurance_uuid"), DbType::text);
    addField(QStringLiteral("refund_insurance_number"), DbType::text);
    addField(QStringLiteral("amount"), DbType::real);
    addField(QStringLiteral("is_paid"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("notes"), DbType::text);
    addField(QStringLiteral("status"), DbType::text);
    addField(QStringLiteral("is_sent_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("create_at"), DbType::datetimeUtc);
    init();
}
