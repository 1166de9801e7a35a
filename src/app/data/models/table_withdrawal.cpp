/*
 * Describes the table "withdrawal", money taken out during a shift, with its reason, payment
 * method id and VAT rate.
 */
#include "data/models/table_withdrawal.h"

#include "data/models/table_shift.h"

TableWithdrawal::TableWithdrawal()
{
    tableName = QStringLiteral("withdrawal");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addRelationship(QStringLiteral("shiftId"), TableShift::shared());
    addField(QStringLiteral("expenditure_id"), DbType::integer);
    addField(QStringLiteral("reason"), DbType::text);
    addField(QStringLiteral("notes"), DbType::text);
    addField(QStringLiteral("amount"), DbType::real, QVariant(0));
    // Named without the "is_" used by the other tables, so queries must not assume a common column
    // name.
    addField(QStringLiteral("sent_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("payment_id"), DbType::integer);
    addField(QStringLiteral("vat_rate"), DbType::real, QVariant(0));
    init();
}
