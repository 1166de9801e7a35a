/*
 * Maps refunds to their table and provides the queries that read them. The schema binds columns to
 * members, Shift as parent and payments as children. The static readers start from a temporary
 * record's select(), add criteria and return the task of toList(), while
 * getRestaurantOrderPayments() returns an unexecuted query for the caller to refine.
 */
#include "data/models/order_insurance_refund.h"

#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "orm/table_record_impl.h"

OrderInsuranceRefund::OrderInsuranceRefund()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> OrderInsuranceRefund::definition()
{
    return TableOrderInsuranceRefund::shared();
}

const RecordSchema<OrderInsuranceRefund> &OrderInsuranceRefund::schema()
{
    static const RecordSchema<OrderInsuranceRefund> shared = [] {
        RecordSchema<OrderInsuranceRefund> s(TableOrderInsuranceRefund::shared());
        s.column(QStringLiteral("shiftId"), &OrderInsuranceRefund::shiftId);
        s.column(QStringLiteral("shift_uuid"), &OrderInsuranceRefund::shift_uuid);
        s.column(QStringLiteral("server_insurance_id"), &OrderInsuranceRefund::server_insurance_id);
        s.column(QStringLiteral("insurance_uuid"), &OrderInsuranceRefund::insurance_uuid);
        s.column(QStringLiteral("refund_insurance_number"), &OrderInsuranceRefund::refund_insurance_number);
        s.column(QStringLiteral("amount"), &OrderInsuranceRefund::amount);
        s.column(QStringLiteral("is_paid"), &OrderInsuranceRefund::is_paid);
        s.column(QStringLiteral("notes"), &OrderInsuranceRefund::notes);
        s.column(QStringLiteral("status"), &OrderInsuranceRefund::status);
        s.column(QStringLiteral("is_sent_to_server"), &OrderInsuranceRefund::is_sent_to_server);
        s.column(QStringLiteral("create_at"), &OrderInsuranceRefund::create_at);
        s.complete();
        s.parent<Shift>(&OrderInsuranceRefund::shiftId, &OrderInsuranceRefund::loadedShift);
        // The link is stored on the payment side, so the string names a column of the payment
        // table, not of this one.
        s.child<RestaurantOrderPayment>(
            QStringLiteral("orderInsuranceRefundId"), &OrderInsuranceRefund::loadedRestaurantOrderPayments);
        return s;
    }();
    return shared;
}

OrderInsuranceRefundFilterBuilder OrderInsuranceRefund::select() const
{
    return OrderInsuranceRefundFilterBuilder(*this);
}

QCoro::Task<std::optional<Shift>> OrderInsuranceRefund::getShift(bool loadParents) const
{
    return parentOf<Shift>(shiftId, loadParents);
}

std::optional<RestaurantOrderPaymentFilterBuilder> OrderInsuranceRefund::getRestaurantOrderPayments() const
{
    // A record without an id cannot be referenced by payments yet, so there is no key to filter
    // on.
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderPayment().select();
    // The trailing and_() lets the caller append a further criterion directly; ofShift() needs
    // none because it runs its query itself.
    query.orderInsuranceRefundId().equals(*id).and_();
    return query;
}

QCoro::Task<QList<OrderInsuranceRefund>> OrderInsuranceRefund::ofShift(qint64 shiftId)
{
    auto query = OrderInsuranceRefund().select();
    query.shiftId().equals(shiftId);
    // The first flag reads the children, the second the parents: payments arrive with each refund,
    // but loadedShift stays empty.
    return query.toList(true, false);
}

QCoro::Task<QList<OrderInsuranceRefund>> OrderInsuranceRefund::allStored()
{
    // No criterion is added, yet select() still hides marked rows when the record soft-deletes.
    return OrderInsuranceRefund().select().toList(true, false);
}

QCoro::Task<QList<OrderInsuranceRefund>> OrderInsuranceRefund::toUpload()
{
    auto query = OrderInsuranceRefund().select();
    // Both conditions must hold: a paid, unsent refund is returned, and it drops out once
    // is_sent_to_server is stored as true.
    query.is_sent_to_server().equals(false).and_().is_paid().equals(true);
    return query.toList(true, true);
}

const OrderInsuranceRefundManager &OrderInsuranceRefund::_mnOrderInsuranceRefund() const
{
    return static_cast<const OrderInsuranceRefundManager &>(*manager());
}

template class TableRecord<OrderInsuranceRefund>;
