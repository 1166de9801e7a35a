/*
 * Describes the table "nearPayPayment", which keeps a payment's amount with the identifiers needed
 * to find it again.
 */
#include "data/models/table_near_pay_payment.h"

TableNearPayPayment::TableNearPayPayment()
{
    tableName = QStringLiteral("nearPayPayment");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addField(QStringLiteral("transaction_uuid"), DbType::text);
    addField(QStringLiteral("customer_reference_number"), DbType::text);
    // Plain text, not a relationship, so no shift definition is needed here.
    addField(QStringLiteral("shift_server_id"), DbType::text);
    addField(QStringLiteral("amount"), DbType::real, QVariant(0));
    init();
}
