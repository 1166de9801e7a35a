/*
 * Binds the drawer record class to its table and offers the queries and conversions around one
 * row. The schema connects column names to members and the shift id to its parent row, which the
 * generic record code works from. A new record starts with the table's defaults, and the upload
 * query picks rows by the sent flag.
 */
#include "data/models/drawer_record.h"

#include "data/models/shift.h"
#include "orm/table_record_impl.h"

DrawerRecord::DrawerRecord()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> DrawerRecord::definition()
{
    return TableDrawerRecord::shared();
}

const RecordSchema<DrawerRecord> &DrawerRecord::schema()
{
    // Built on the first call and shared afterwards; the language makes this initialization run
    // once even when threads race.
    static const RecordSchema<DrawerRecord> shared = [] {
        RecordSchema<DrawerRecord> s(TableDrawerRecord::shared());
        s.column(QStringLiteral("shiftId"), &DrawerRecord::shiftId);
        s.column(QStringLiteral("is_sent_to_server"), &DrawerRecord::is_sent_to_server);
        s.column(QStringLiteral("create_at"), &DrawerRecord::create_at);
        s.column(QStringLiteral("reason_index"), &DrawerRecord::reason_index);
        s.column(QStringLiteral("notes"), &DrawerRecord::notes);
        s.complete();
        s.parent<Shift>(&DrawerRecord::shiftId, &DrawerRecord::loadedShift);
        s.builderDeleteAlwaysHard = true;
        return s;
    }();
    return shared;
}

DrawerRecordFilterBuilder DrawerRecord::select() const
{
    return DrawerRecordFilterBuilder(*this);
}

QCoro::Task<std::optional<Shift>> DrawerRecord::getShift(bool loadParents) const
{
    return parentOf<Shift>(shiftId, loadParents);
}

QCoro::Task<QList<DrawerRecord>> DrawerRecord::toUpload()
{
    // The temporary record only serves to start a query over the table.
    auto query = DrawerRecord().select();
    query.is_sent_to_server().equals(false);
    return query.toList(true, true);
}

// Empty both when no index is stored and when the index matches no known reason.
std::optional<OpenDrawerReasons> DrawerRecord::reason() const
{
    return reason_index ? openDrawerReasonFromIndex(*reason_index) : std::nullopt;
}

void DrawerRecord::setReason(OpenDrawerReasons reason)
{
    reason_index = openDrawerReasonIndex(reason);
}

const DrawerRecordManager &DrawerRecord::_mnDrawerRecord() const
{
    // The cast is unchecked and relies on this record's manager being a DrawerRecordManager.
    return static_cast<const DrawerRecordManager &>(*manager());
}

template class TableRecord<DrawerRecord>;
