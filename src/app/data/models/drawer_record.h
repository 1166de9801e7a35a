#pragma once

#include "data/models/open_drawer_reasons.h"
#include "data/models/table_drawer_record.h"
#include "data/models/table_manager.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class Shift;
class DrawerRecordFilterBuilder;

using DrawerRecordManager = TableManager<TableDrawerRecord>;

// One row of the table "drawerRecord".
class DrawerRecord : public TableRecord<DrawerRecord>
{
public:
    using Definition = TableDrawerRecord;
    using Manager = DrawerRecordManager;
    using FilterBuilder = DrawerRecordFilterBuilder;

    // A new record with the table's defaults.
    DrawerRecord();

    std::optional<qint64> shiftId;
    std::optional<bool> is_sent_to_server;
    std::optional<QDateTime> create_at;
    std::optional<qint64> reason_index;
    std::optional<QString> notes;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<Shift> loadedShift;

    // A query over the table, hiding marked rows when this record soft-deletes.
    DrawerRecordFilterBuilder select() const;
    // The row of shiftId (none when it is empty).
    QCoro::Task<std::optional<Shift>> getShift(bool loadParents = false) const;

    // The drawer records of every shift not uploaded yet, with their shift.
    static QCoro::Task<QList<DrawerRecord>> toUpload();
    // The reason of the opening, when reason_index holds a known position.
    std::optional<OpenDrawerReasons> reason() const;
    void setReason(OpenDrawerReasons reason);

    const DrawerRecordManager &_mnDrawerRecord() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<DrawerRecord> &schema();
};

extern template class TableRecord<DrawerRecord>;

#include "data/models/drawer_record_filter_builder.h"
