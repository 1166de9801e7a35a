/*
 * Describes the table "drawerRecord", whose rows belong to a shift and note when and why the
 * drawer was used.
 */
#include "data/models/table_drawer_record.h"

#include "data/models/table_shift.h"

TableDrawerRecord::TableDrawerRecord()
{
    tableName = QStringLiteral("drawerRecord");
    primaryKeyName = QStringLiteral("id");
    primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    softDeletion = true;
    // Fetches the shift definition during construction, so TableShift must not ask for this one in
    // turn.
    addRelationship(QStringLiteral("shiftId"), TableShift::shared());
    addField(QStringLiteral("is_sent_to_server"), DbType::bool_, QVariant(false));
    addField(QStringLiteral("create_at"), DbType::datetimeUtc);
    addField(QStringLiteral("reason_index"), DbType::integer, QVariant(0));
    addField(QStringLiteral("notes"), DbType::text);
    init();
}
