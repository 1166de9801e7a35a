/*
 * Binds the order insurance record to its table, its parent shift and order, and its child
 * payments and items. schema() ties columns and relations to members; the getters follow those
 * relations from a loaded record, and the static queries fetch records by shift or by upload
 * state. Parents come back through tasks, whereas children come back as queries that the caller
 * can still narrow.
 */
#include "data/models/order_insurance.h"

#include "data/models/order_insurance_item.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "orm/table_record_impl.h"

OrderInsurance::OrderInsurance()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> OrderInsurance::definition()
{
    return TableOrderInsurance::shared();
}

const RecordSchema<OrderInsurance> &OrderInsurance::schema()
{
    // Built on the first call and shared by every record afterwards. Initialisation of a local
    // static is thread-safe in C++, and the const result means that all settings must be made
    // inside this lambda.
    static const RecordSchema<OrderInsurance> shared = [] {
        RecordSchema<OrderInsurance> s(TableOrderInsurance::shared());
        s.column(QStringLiteral("shiftId"), &OrderInsurance::shiftId);
        s.column(QStringLiteral("shift_uuid"), &OrderInsurance::shift_uuid);
        s.column(QStringLiteral("uuid"), &OrderInsurance::uuid);
        s.column(QStringLiteral("restaurantOrderId"), &OrderInsurance::restaurantOrderId);
        s.column(QStringLiteral("insurance_number"), &OrderInsurance::insurance_number);
        s.column(QStringLiteral("customer_phone_number"), &OrderInsurance::customer_phone_number);
        s.column(QStringLiteral("customer_name"), &OrderInsurance::customer_name);
        s.column(QStringLiteral("amount"), &OrderInsurance::amount);
        s.column(QStringLiteral("is_paid"), &OrderInsurance::is_paid);
        s.column(QStringLiteral("is_sent_to_server"), &OrderInsurance::is_sent_to_server);
        s.column(QStringLiteral("create_at"), &OrderInsurance::create_at);
        s.complete();
        // A parent relation pairs this record's own key member with the member that holds the
        // loaded parent.
        s.parent<Shift>(&OrderInsurance::shiftId, &OrderInsurance::loadedShift);
        s.parent<RestaurantOrder>(&OrderInsurance::restaurantOrderId, &OrderInsurance::loadedRestaurantOrder);
        // For a child relation the key lies in the other table, so it is named by its column
        // instead of by a member here.
        s.child<RestaurantOrderPayment>(
            QStringLiteral("orderInsuranceId"), &OrderInsurance::loadedRestaurantOrderPayments);
        s.child<OrderInsuranceItem>(
            QStringLiteral("orderInsuranceId"), &OrderInsurance::loadedOrderInsuranceItems);
        s.recordDeleteIgnoresHardFlag = true;
        return s;
    }();
    return shared;
}

OrderInsuranceFilterBuilder OrderInsurance::select() const
{
    return OrderInsuranceFilterBuilder(*this);
}

QCoro::Task<std::optional<Shift>> OrderInsurance::getShift(bool loadParents) const
{
    return parentOf<Shift>(shiftId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrder>> OrderInsurance::getRestaurantOrder(bool loadParents) const
{
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

std::optional<RestaurantOrderPaymentFilterBuilder> OrderInsurance::getRestaurantOrderPayments() const
{
    // A record without an id can have no children pointing to it, so the caller gets no query at
    // all and must test for that before using it.
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderPayment().select();
    // The trailing and_() leaves the condition open, so a criterion the caller appends narrows
    // this record's payments further.
    query.orderInsuranceId().equals(*id).and_();
    return query;
}

std::optional<OrderInsuranceItemFilterBuilder> OrderInsurance::getOrderInsuranceItems() const
{
    if (!id) {
        return std::nullopt;
    }
    // The empty OrderInsuranceItem only serves to start the query; its field values are not used
    // as criteria.
    auto query = OrderInsuranceItem().select();
    query.orderInsuranceId().equals(*id).and_();
    return query;
}

QCoro::Task<QList<OrderInsurance>> OrderInsurance::ofShift(qint64 shiftId)
{
    auto query = OrderInsurance().select();
    query.shiftId().equals(shiftId);
    return query.toList(true, false);
}

QCoro::Task<QList<OrderInsurance>> OrderInsurance::toUpload()
{
    auto query = OrderInsurance().select();
    // Both conditions must hold: an unpaid insurance stays out of the upload until it is paid, and
    // one marked as sent is not picked up again.
    query.is_sent_to_server().equals(false).and_().is_paid().equals(true);
    return query.toList(true, true);
}

const OrderInsuranceManager &OrderInsurance::_mnOrderInsurance() const
{
    // The cast is unchecked, so it relies on manager() being non-null and pointing to an
    // OrderInsuranceManager.
    return static_cast<const OrderInsuranceManager &>(*manager());
}

// Instantiates the record template's members for this type here, where the impl header and the
// related record types are included.
template class TableRecord<OrderInsurance>;
