#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_shift.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class DrawerRecord;
class DrawerRecordFilterBuilder;
class OrderInsurance;
class OrderInsuranceFilterBuilder;
class OrderInsuranceRefund;
class OrderInsuranceRefundFilterBuilder;
class RestaurantOrder;
class RestaurantOrderFilterBuilder;
class Withdrawal;
class WithdrawalFilterBuilder;
class ShiftFilterBuilder;

using ShiftManager = TableManager<TableShift>;

// One row of the table "shift".
class Shift : public TableRecord<Shift>
{
public:
    using Definition = TableShift;
    using Manager = ShiftManager;
    using FilterBuilder = ShiftFilterBuilder;

    // A new record with the table's defaults.
    Shift();

    std::optional<qint64> status_index;
    std::optional<QString> server_id;
    std::optional<QString> server_shift_number;
    std::optional<QString> uuid;
    std::optional<QDateTime> start_at;
    std::optional<QDateTime> ended_at;
    std::optional<QString> token;
    std::optional<qint64> user_id;
    std::optional<QString> membership_number;
    std::optional<qint64> branch_id;
    std::optional<double> start_drawer_amount;
    std::optional<double> end_drawer_amount;

    // A query over the table, hiding marked rows when this record soft-deletes.
    ShiftFilterBuilder select() const;
    // The query of the withdrawal rows whose shiftId is this id; none while the record has no id.
    std::optional<WithdrawalFilterBuilder> getWithdrawals() const;
    // The query of the restaurantOrder rows whose shiftId is this id; none while the record has no id.
    std::optional<RestaurantOrderFilterBuilder> getRestaurantOrders() const;
    // The query of the drawerRecord rows whose shiftId is this id; none while the record has no id.
    std::optional<DrawerRecordFilterBuilder> getDrawerRecords() const;
    // The query of the orderInsurance rows whose shiftId is this id; none while the record has no id.
    std::optional<OrderInsuranceFilterBuilder> getOrderInsurances() const;
    // The query of the orderInsuranceRefund rows whose shiftId is this id; none while the record has no id.
    std::optional<OrderInsuranceRefundFilterBuilder> getOrderInsuranceRefunds() const;

    // The newest shift of a staff member that the back-end has created (it
    // has a server_id), or none.
    static ShiftFilterBuilder latestShiftQuery(qint64 userId);
    static QCoro::Task<std::optional<Shift>> latestShiftOf(qint64 userId);
    // That shift when it is active (a status, and not 3, ended), else none.
    static QCoro::Task<std::optional<Shift>> activeShiftOf(qint64 userId);
    bool isActive() const;

    const ShiftManager &_mnShift() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<Shift> &schema();
};

extern template class TableRecord<Shift>;

#include "data/models/shift_filter_builder.h"
