/*
 * Maps a payment row to its table and finds the rows it belongs to. The shared schema binds the
 * columns and four parents: an order, an order return, an insurance and an insurance refund. Each
 * parent has its own optional key, and each lookup passes that key to the same inherited helper.
 * There are no child relations here.
 */
#include "data/models/restaurant_order_payment.h"

#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_return.h"
#include "orm/table_record_impl.h"

RestaurantOrderPayment::RestaurantOrderPayment()
{
    // The defaults are applied before a caller can set any member, so later assignments win.
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderPayment::definition()
{
    return TableRestaurantOrderPayment::shared();
}

const RecordSchema<RestaurantOrderPayment> &RestaurantOrderPayment::schema()
{
    // The lambda runs once, on the first call; later calls return the same object, so the
    // reference stays valid until program exit.
    static const RecordSchema<RestaurantOrderPayment> shared = [] {
        RecordSchema<RestaurantOrderPayment> s(TableRestaurantOrderPayment::shared());
        // The text must match the column name in the table and in the filter builder; the member
        // pointer decides which C++ type is read and written.
        s.column(QStringLiteral("restaurantOrderId"), &RestaurantOrderPayment::restaurantOrderId);
        s.column(QStringLiteral("restaurantOrderReturnId"), &RestaurantOrderPayment::restaurantOrderReturnId);
        s.column(QStringLiteral("orderInsuranceId"), &RestaurantOrderPayment::orderInsuranceId);
        s.column(QStringLiteral("orderInsuranceRefundId"), &RestaurantOrderPayment::orderInsuranceRefundId);
        s.column(QStringLiteral("price"), &RestaurantOrderPayment::price);
        s.column(QStringLiteral("payment_id"), &RestaurantOrderPayment::payment_id);
        s.column(QStringLiteral("cash_inputted_amount"), &RestaurantOrderPayment::cash_inputted_amount);
        s.column(QStringLiteral("cash_remaining_amount"), &RestaurantOrderPayment::cash_remaining_amount);
        s.column(
            QStringLiteral("near_pay_transaction_UUID"), &RestaurantOrderPayment::near_pay_transaction_UUID);
        s.column(QStringLiteral("near_pay_customer_reference_number"),
            &RestaurantOrderPayment::near_pay_customer_reference_number);
        s.column(QStringLiteral("near_pay_receipt_link"), &RestaurantOrderPayment::near_pay_receipt_link);
        s.complete();
        // Pairs the key with the pointer that receives the loaded row. The four keys are
        // independent: nothing here demands that exactly one is set.
        s.parent<RestaurantOrder>(
            &RestaurantOrderPayment::restaurantOrderId, &RestaurantOrderPayment::loadedRestaurantOrder);
        s.parent<RestaurantOrderReturn>(&RestaurantOrderPayment::restaurantOrderReturnId,
            &RestaurantOrderPayment::loadedRestaurantOrderReturn);
        s.parent<OrderInsurance>(
            &RestaurantOrderPayment::orderInsuranceId, &RestaurantOrderPayment::loadedOrderInsurance);
        s.parent<OrderInsuranceRefund>(&RestaurantOrderPayment::orderInsuranceRefundId,
            &RestaurantOrderPayment::loadedOrderInsuranceRefund);
        // The order return and kitchen operation schemas leave this flag at its default, so parent
        // loading is configured differently for payments.
        s.parentsOnlyWithPreload = true;
        s.parentsWithoutTheirParents = true;
        return s;
    }();
    return shared;
}

RestaurantOrderPaymentFilterBuilder RestaurantOrderPayment::select() const
{
    return RestaurantOrderPaymentFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderPayment::getRestaurantOrder(bool loadParents) const
{
    // Not a coroutine itself: it hands on the task made by parentOf, which the caller has to await
    // for the result.
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrderReturn>> RestaurantOrderPayment::getRestaurantOrderReturn(
    bool loadParents) const
{
    return parentOf<RestaurantOrderReturn>(restaurantOrderReturnId, loadParents);
}

QCoro::Task<std::optional<OrderInsurance>> RestaurantOrderPayment::getOrderInsurance(bool loadParents) const
{
    return parentOf<OrderInsurance>(orderInsuranceId, loadParents);
}

QCoro::Task<std::optional<OrderInsuranceRefund>> RestaurantOrderPayment::getOrderInsuranceRefund(
    bool loadParents) const
{
    return parentOf<OrderInsuranceRefund>(orderInsuranceRefundId, loadParents);
}

const RestaurantOrderPaymentManager &RestaurantOrderPayment::_mnRestaurantOrderPayment() const
{
    // A static_cast does no runtime check; the manager registered for this record must be of this
    // exact type or derived from it.
    return static_cast<const RestaurantOrderPaymentManager &>(*manager());
}

// Matches the extern declaration in the header, so the base's members are compiled here, where the
// implementation header is included.
template class TableRecord<RestaurantOrderPayment>;
