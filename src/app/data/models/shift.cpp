/*
 * Binds the shift record to its table and builds the queries that start from a shift or look for
 * one. The schema ties columns to members and names the child tables, which the getters then query
 * through the same shiftId column. Finding a staff member's active shift runs in steps: a query
 * picks the newest shift with a server_id, and its status is checked only after it is loaded.
 */
#include "data/models/shift.h"

#include "data/models/drawer_record.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/withdrawal.h"
#include "orm/table_record_impl.h"

Shift::Shift()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> Shift::definition()
{
    return TableShift::shared();
}

// Built on the first call and shared from then on; the language makes the initialisation of a
// local static thread-safe. A new column needs a line here as well as a member in the class and a
// getter in the filter builder.
const RecordSchema<Shift> &Shift::schema()
{
    static const RecordSchema<Shift> shared = [] {
        RecordSchema<Shift> s(TableShift::shared());
        s.column(QStringLiteral("status_index"), &Shift::status_index);
        s.column(QStringLiteral("server_id"), &Shift::server_id);
        s.column(QStringLiteral("server_shift_number"), &Shift::server_shift_number);
        s.column(QStringLiteral("uuid"), &Shift::uuid);
        s.column(QStringLiteral("start_at"), &Shift::start_at);
        s.column(QStringLiteral("ended_at"), &Shift::ended_at);
        s.column(QStringLiteral("token"), &Shift::token);
        s.column(QStringLiteral("user_id"), &Shift::user_id);
        s.column(QStringLiteral("membership_number"), &Shift::membership_number);
        s.column(QStringLiteral("branch_id"), &Shift::branch_id);
        s.column(QStringLiteral("start_drawer_amount"), &Shift::start_drawer_amount);
        s.column(QStringLiteral("end_drawer_amount"), &Shift::end_drawer_amount);
        s.complete();
        s.childWithoutHolder<Withdrawal>(QStringLiteral("shiftId"));
        s.childWithoutHolder<RestaurantOrder>(QStringLiteral("shiftId"));
        s.childWithoutHolder<DrawerRecord>(QStringLiteral("shiftId"));
        s.childWithoutHolder<OrderInsurance>(QStringLiteral("shiftId"));
        s.childWithoutHolder<OrderInsuranceRefund>(QStringLiteral("shiftId"));
        s.recordDeleteAlwaysHard = true;
        return s;
    }();
    return shared;
}

ShiftFilterBuilder Shift::select() const
{
    return ShiftFilterBuilder(*this);
}

std::optional<WithdrawalFilterBuilder> Shift::getWithdrawals() const
{
    // A record without an id has no rows to point to, and dereferencing the empty optional below
    // would be undefined. Callers must therefore test the result before using it; the four getters
    // that follow work the same way.
    if (!id) {
        return std::nullopt;
    }
    auto query = Withdrawal().select();
    // The trailing and_() joins the next criterion a caller adds, as the and_() in
    // latestShiftQuery does between its two.
    query.shiftId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderFilterBuilder> Shift::getRestaurantOrders() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrder().select();
    query.shiftId().equals(*id).and_();
    return query;
}

std::optional<DrawerRecordFilterBuilder> Shift::getDrawerRecords() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = DrawerRecord().select();
    query.shiftId().equals(*id).and_();
    return query;
}

std::optional<OrderInsuranceFilterBuilder> Shift::getOrderInsurances() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = OrderInsurance().select();
    query.shiftId().equals(*id).and_();
    return query;
}

std::optional<OrderInsuranceRefundFilterBuilder> Shift::getOrderInsuranceRefunds() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = OrderInsuranceRefund().select();
    query.shiftId().equals(*id).and_();
    return query;
}

ShiftFilterBuilder Shift::latestShiftQuery(qint64 userId)
{
    auto query = Shift().select();
    // Newest means the highest local id, not the latest start_at. Rows without a server_id are
    // left out, so a shift known only locally is never picked, even when it is newer.
    query.server_id().not_().isNull().and_().user_id().equals(userId).orderByDesc(QStringLiteral("id")).top();
    return query;
}

QCoro::Task<std::optional<Shift>> Shift::latestShiftOf(qint64 userId)
{
    return latestShiftQuery(userId).toSingle();
}

namespace {
QCoro::Task<std::optional<Shift>> activeOnly(qint64 userId)
{
    std::optional<Shift> latest = co_await Shift::latestShiftOf(userId);
    // The status is tested after the newest shift is chosen, not in the query. If shift 7 has
    // status 1 and shift 9 has status 3, the result is none, because the older shift 7 is not
    // considered.
    if (latest && !latest->isActive()) {
        latest.reset();
    }
    co_return latest;
}
} // namespace

QCoro::Task<std::optional<Shift>> Shift::activeShiftOf(qint64 userId)
{
    return activeOnly(userId);
}

bool Shift::isActive() const
{
    // A shift without a status counts as inactive; any status other than 3 counts as active.
    return status_index && *status_index != 3;
}

const ShiftManager &Shift::_mnShift() const
{
    // The cast is unchecked, so manager() must return a non-null pointer to a ShiftManager.
    return static_cast<const ShiftManager &>(*manager());
}

// The header declares this instantiation extern, so other units link to the code generated here.
template class TableRecord<Shift>;
