#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_withdrawal.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class Shift;
class WithdrawalFilterBuilder;

using WithdrawalManager = TableManager<TableWithdrawal>;

// One row of the table "withdrawal".
class Withdrawal : public TableRecord<Withdrawal>
{
public:
    using Definition = TableWithdrawal;
    using Manager = WithdrawalManager;
    using FilterBuilder = WithdrawalFilterBuilder;

    // A new record with the table's defaults.
    Withdrawal();

    std::optional<qint64> shiftId;
    std::optional<qint64> expenditure_id;
    std::optional<QString> reason;
    std::optional<QString> notes;
    std::optional<double> amount;
    std::optional<bool> sent_to_server;
    std::optional<qint64> payment_id;
    std::optional<double> vat_rate;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<Shift> loadedShift;

    // A query over the table, hiding marked rows when this record soft-deletes.
    WithdrawalFilterBuilder select() const;
    // The row of shiftId (none when it is empty).
    QCoro::Task<std::optional<Shift>> getShift(bool loadParents = false) const;

    // The withdrawals of a shift, with their shift.
    static QCoro::Task<QList<Withdrawal>> ofShift(qint64 shiftId);
    // The withdrawals of the active shift not uploaded yet, with their shift.
    static QCoro::Task<QList<Withdrawal>> toUpload(qint64 activeShiftId);

    const WithdrawalManager &_mnWithdrawal() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<Withdrawal> &schema();
};

extern template class TableRecord<Withdrawal>;

#include "data/models/withdrawal_filter_builder.h"
