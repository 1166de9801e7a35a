/*
 * Describes the table "shift", which has no relationships of its own and so can be built first,
 * while orders, withdrawals and other tables refer to it.
 */
#include "data/models/table_shift.h"

TableShift::TableShift()
{
    tableName = QStringLiteral("shift");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    addField(QStringLiteral("status_index"), DbType::integer);
    addField(QStringLiteral("server_id"), DbType::text);
    addField(QStringLiteral("server_shift_number"), DbType::text);
    addField(QStringLiteral("uuid"), DbType::text);
    addField(QStringLiteral("start_at"), DbType::datetimeUtc);
    addField(QStringLiteral("ended_at"), DbType::datetimeUtc);
    addField(QStringLiteral("token"), DbType::text);
    addField(QStringLiteral("user_id"), DbType::integer);
    addField(QStringLiteral("membership_number"), DbType::text);
    addField(QStringLiteral("branch_id"), DbType::integer);
    addField(QStringLiteral("start_drawer_amount"), DbType::real, QVariant(0));
    // Without a default, unlike the start amount, so a shift that has not ended can lack an end
    // amount instead of showing 0.
    addField(QStringLiteral("end_drawer_amount"), DbType::real);
    init();
}
