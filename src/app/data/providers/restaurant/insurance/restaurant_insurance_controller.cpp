/*
 * Keeps a deposit's row together with controllers for its items and payments. A deposit is either
 * rebuilt from a loaded row or created and saved step by step, the row first because its id links
 * the others. While unpaid it can be edited or deleted; once marked paid, both are refused. The
 * child lists in memory are changed alongside the stored rows, so callers read the lists and not
 * the row's loaded children.
 */
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"

#include "data/models/order_insurance_item.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "logic/app_clock.h"

RestaurantInsuranceController::RestaurantInsuranceController(OrderInsurance row)
    : _orderInsurance(std::move(row))
{ }

RestaurantInsuranceController::~RestaurantInsuranceController() = default;

std::shared_ptr<RestaurantInsuranceController> RestaurantInsuranceController::loadFromOldOItem(
    const OrderInsurance &row)
{
    // The copy drops the loaded children because the controllers made below take their place;
    // keeping both would leave a second set that goes stale after an edit. Null entries are
    // skipped.
    OrderInsurance own = row;
    own.loadedRestaurantOrderPayments.reset();
    own.loadedOrderInsuranceItems.reset();
    own.loadedRestaurantOrder.reset();
    auto made = std::make_shared<RestaurantInsuranceController>(std::move(own));
    if (row.loadedRestaurantOrderPayments) {
        for (const auto &payment : *row.loadedRestaurantOrderPayments) {
            if (payment) {
                made->payments.append(RestaurantPaymentOperationController::loadFromOldOItem(*payment));
            }
        }
    }
    if (row.loadedOrderInsuranceItems) {
        for (const auto &item : *row.loadedOrderInsuranceItems) {
            if (item) {
                made->insuranceItems.append(RestaurantInsuranceItemController::_loadFromOldOItem(*item));
            }
        }
    }
    return made;
}

QCoro::Task<bool> RestaurantInsuranceController::_setPaidStatus()
{
    // Holds the deposit alive while the save is awaited, in case the last outside owner lets go.
    // This works only for an object owned by a shared_ptr; otherwise the lock gives null and
    // protects nothing.
    const auto keep = weak_from_this().lock();
    _orderInsurance.is_paid = true;
    co_return (co_await _orderInsurance.save()).has_value();
}

QCoro::Task<std::shared_ptr<RestaurantInsuranceController>>
RestaurantInsuranceController::createNewOrderInsurance(NewInsuranceData data,
    std::shared_ptr<RestaurantOrderController> order, QList<PaymentMethod> paymentMethods, bool isPaid)
{
    OrderInsurance row;
    // A deposit is booked on a shift, so nothing is written when none is open.
    const auto shift = OrderContext::current().openShift();
    if (!shift) {
        co_return std::shared_ptr<RestaurantInsuranceController>();
    }
    row.create_at = AppClock::nowUtc();
    row.insurance_number = OrderIdentifiers::createInsuranceUUID(false);
    row.shiftId = shift->id;
    row.shift_uuid = shift->uuid;
    row.customer_phone_number = data.phoneNumber;
    row.customer_name = data.customerName;
    row.amount = data.amount;
    if (order) {
        // Links the deposit to the order's row; without an order the field stays empty and the
        // deposit stands on its own.
        row.restaurantOrderId = order->restaurantOrder().id;
    }
    // Written unpaid at first: a paid deposit is due for upload, and the
    // upload must not find it before its payments and pots are written.
    row.is_paid = false;
    const std::optional<qint64> id = co_await row.save();
    if (!id) {
        co_return std::shared_ptr<RestaurantInsuranceController>();
    }
    auto made = std::make_shared<RestaurantInsuranceController>(std::move(row));
    for (const PaymentMethod &method : paymentMethods) {
        auto payment = co_await RestaurantPaymentOperationController::createNewPaymentItem(
            id, std::nullopt, method, std::nullopt, std::nullopt);
        if (payment) {
            made->payments.append(payment);
        }
    }
    // Each form line becomes its own row: the same kind entered as 2 and then 3 gives two rows,
    // not one of 5.
    for (const NewInsuranceItem &line : data.items) {
        auto item = co_await RestaurantInsuranceItemController::_createNewInsuranceItem(
            line.item.id, id, line.quantity);
        if (item) {
            made->insuranceItems.append(item);
        }
    }
    if (isPaid) {
        co_await made->_setPaidStatus();
    }
    co_return made;
}

QCoro::Task<bool> RestaurantInsuranceController::updateInsurance(NewInsuranceData data)
{
    const auto keep = weak_from_this().lock();
    if (isPaid()) {
        co_return false;
    }
    // Iterates over a copy, since insuranceItems is public and could be changed while a deletion
    // is awaited, which would invalidate the loop.
    const auto oldItems = insuranceItems;
    for (const auto &item : oldItems) {
        co_await item->_deleteItem();
    }
    insuranceItems.clear();
    _orderInsurance.customer_phone_number = data.phoneNumber;
    _orderInsurance.customer_name = data.customerName;
    _orderInsurance.amount = data.amount;
    for (const NewInsuranceItem &line : data.items) {
        auto item = co_await RestaurantInsuranceItemController::_createNewInsuranceItem(
            line.item.id, _orderInsurance.id, line.quantity);
        if (item) {
            insuranceItems.append(item);
        }
    }
    // The items have been replaced by now, so false here tells only that the phone, name and
    // amount were not stored.
    co_return (co_await _orderInsurance.save()).has_value();
}

QCoro::Task<bool> RestaurantInsuranceController::deleteInsurance()
{
    const auto keep = weak_from_this().lock();
    // Tested before the row is touched, so a paid deposit keeps its record whatever the caller
    // checked.
    if (isPaid()) {
        co_return false;
    }
    const BoolResult result = co_await _orderInsurance.delete_();
    co_return result.success;
}
