/*
 * Manages a return order from creation to confirmation. A new return gets its identifiers and is
 * saved before a controller exists; a loaded one is rebuilt from its row, its payments and the
 * order's decreases that carry its id. While it is open, payments and a reason can be added and
 * the row deleted; _confirmReturnOrder() ends that and opens the way to the first-stage QR. Totals
 * are not stored but recalculated from returnedItems, coupons and the original order's terms.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/operations/receipt_arithmetic.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/app_clock.h"
#include "logic/task_scope.h"

#include <vector>

namespace {

// Fetched from the application context at each use, so calculateReceipt() needs a
// RestaurantProvider to be available there.
RestaurantProvider &restaurant()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

} // namespace

RestaurantOrderReturnController::RestaurantOrderReturnController(
    RestaurantOrderReturn row, std::weak_ptr<RestaurantOrderController> originalOrder)
    : _returnOrder(std::move(row))
    , _originalOrder(std::move(originalOrder))
{ }

// Defined here because the header only forward-declares TaskScope, and destroying the unique_ptr
// to it needs the complete type.
RestaurantOrderReturnController::~RestaurantOrderReturnController() = default;

// Adapts saveRow() to the Task<void> started in the background; the result of the save is dropped.
QCoro::Task<void> RestaurantOrderReturnController::saveInBackground()
{
    co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderReturnController::saveRow()
{
    // Callers that touch no member after awaiting this, such as _saveSecondStageQR(), rely on this
    // reference and take none of their own.
    const auto keep = weak_from_this().lock();
    co_return (co_await _returnOrder.save()).has_value();
}

QString RestaurantOrderReturnController::globalUuid()
{
    if (_returnOrder.global_uuid) {
        return *_returnOrder.global_uuid;
    }
    const QString made = OrderIdentifiers::_createGlobalUUID();
    // Stored before the save starts, so the save writes it and a second call returns the same id
    // instead of making another.
    _returnOrder.global_uuid = made;
    if (!m_background) {
        m_background = std::make_unique<TaskScope>();
    }
    m_background->start(saveInBackground(), QStringLiteral("saving a return's global id"));
    return made;
}

std::optional<QString> RestaurantOrderReturnController::qr() const
{
    return isSecondStageActivated() ? _returnOrder.qr_second_stage : _returnOrder.qr_first_stage;
}

void RestaurantOrderReturnController::addItem(
    const std::shared_ptr<RestaurantOrderItemUpdateController> &updateItem)
{
    // Compares pointers, not row ids. A change listed twice would be counted twice in
    // calculateReceipt(), and a null one would be dereferenced there.
    if (updateItem && !returnedItems.contains(updateItem)) {
        returnedItems.append(updateItem);
    }
}

// Builds the input for ReceiptArithmetic::returnTotals() from the live controllers. Without the
// original order, default terms are used.
RestaurantOrderReceiptDetails RestaurantOrderReturnController::calculateReceipt() const
{
    const auto order = originalOrder();
    ReceiptArithmetic::Terms terms;
    if (order) {
        terms = order->receiptTerms();
    }
    std::vector<ReceiptArithmetic::Line> items;
    items.reserve(size_t(returnedItems.size()));
    for (const auto &update : returnedItems) {
        const auto line = update->originalItem();
        // A change whose line is gone has no price details to work from, so it adds nothing to the
        // totals.
        if (!line) {
            continue;
        }
        // The quantity keeps its sign: a return of two units goes in as -2.0, which is what makes
        // the amounts negative.
        items.push_back({double(update->quantity()), line->calculateDetails(),
            line->restaurantOrderItem().has_tobacco_tax_enabled.value_or(false),
            line->restaurantOrderItem().product_id});
    }
    std::vector<ReceiptArithmetic::Coupon> couponValues;
    couponValues.reserve(size_t(coupons.size()));
    for (const auto &coupon : coupons) {
        // The second value is true for a fixed-amount coupon and false for a percentage one, the
        // reverse of isPercentageCoupon().
        couponValues.push_back({coupon->value(), !coupon->isPercentageCoupon(), coupon->productIdList()});
    }
    const RestaurantProvider &catalogue = restaurant();
    // The callback tells the arithmetic whether a product id is still found in the catalogue.
    return ReceiptArithmetic::returnTotals(terms, items, couponValues,
        RestaurantOrderController::receiptFallbacks(),
        [&catalogue](qint64 id) { return catalogue.productById(id) != nullptr; });
}

QCoro::Task<std::optional<QString>> RestaurantOrderReturnController::generateFirstStageQR()
{
    const auto keep = weak_from_this().lock();
    // Before confirmation the items can still change, and a string cached now would hold outdated
    // totals.
    if (!isConfirmed()) {
        co_return std::nullopt;
    }
    if (_returnOrder.qr_first_stage) {
        // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which
        // would empty the cached string.
        co_return std::optional<QString>(_returnOrder.qr_first_stage);
    }
    const auto order = originalOrder();
    // An empty order row stands in when the order is gone, so the string can still be made.
    const RestaurantOrder orderRow = order ? order->restaurantOrder() : RestaurantOrder();
    const QString text = createOrderQrCodeStringOld(calculateReceipt(), orderRow, &_returnOrder);
    // Cached before the co_await so that a second call during the save returns this string instead
    // of building another.
    _returnOrder.qr_first_stage = text;
    co_await saveRow();
    co_return text;
}

QCoro::Task<bool> RestaurantOrderReturnController::_saveSecondStageQR(QString qr)
{
    _returnOrder.qr_second_stage = std::move(qr);
    co_return co_await saveRow();
}

// Fills a row without saving it. The row is taken by reference across a co_await, so the caller
// must keep it alive until this finishes, as _createNewReturnOrder() does by awaiting it at once.
// The result is always true.
QCoro::Task<bool> RestaurantOrderReturnController::_addInitialiseDataToReturnOrder(
    std::optional<qint64> orderId, RestaurantOrderReturn &row, std::optional<QString> returnReason,
    bool wasPaid)
{
    // Read once, so the order number and the creation time rest on the same moment.
    const QDateTime now = AppClock::nowUtc();
    row.global_uuid = OrderIdentifiers::_createGlobalUUID();
    row.uuid = co_await OrderIdentifiers::_createStationUniqueOrderUUID(true, now);
    row.is_confirmed = false;
    row.restaurantOrderId = orderId;
    row.was_paid = wasPaid;
    row.create_at = now;
    row.return_reason = returnReason;
    co_return true;
}

QCoro::Task<std::shared_ptr<RestaurantOrderReturnController>>
RestaurantOrderReturnController::_createNewReturnOrder(
    QList<std::shared_ptr<RestaurantOrderCouponController>> coupons,
    std::shared_ptr<RestaurantOrderController> order, bool wasPaid, std::optional<QString> returnReason)
{
    RestaurantOrderReturn row;
    // The id becomes 0, not empty, both when there is no order and when the order has no id.
    const std::optional<qint64> orderId = order ? order->restaurantOrder().id.value_or(0) : 0;
    co_await _addInitialiseDataToReturnOrder(orderId, row, returnReason, wasPaid);
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderReturnController>();
    }
    auto made = std::make_shared<RestaurantOrderReturnController>(std::move(row), order);
    made->coupons = std::move(coupons);
    co_return made;
}

std::shared_ptr<RestaurantOrderReturnController> RestaurantOrderReturnController::_loadFromOldOItem(
    const QList<std::shared_ptr<RestaurantOrderItemController>> &lines,
    QList<std::shared_ptr<RestaurantOrderCouponController>> coupons, RestaurantOrderReturn row,
    std::weak_ptr<RestaurantOrderController> order)
{
    // The row is copied, not moved, because its loaded payments are still read below after the
    // controller's copy has been cleared of them.
    auto made = std::make_shared<RestaurantOrderReturnController>(row, std::move(order));
    made->_returnOrder.loadedRestaurantOrderPayments.reset();
    made->_returnOrder.loadedRestaurantOrderPaymentOutSideSources.reset();
    made->_returnOrder.loadedRestaurantOrderItemReturns.reset();
    if (row.loadedRestaurantOrderPayments) {
        for (const auto &payment : *row.loadedRestaurantOrderPayments) {
            if (payment) {
                made->payments.append(RestaurantPaymentOperationController::loadFromOldOItem(*payment));
            }
        }
    }
    if (row.loadedRestaurantOrderPaymentOutSideSources) {
        for (const auto &payment : *row.loadedRestaurantOrderPaymentOutSideSources) {
            if (payment) {
                made->outsideSourcePayments.append(
                    RestaurantPaymentOutSideSourceOperationController::loadFromOldOItem(*payment));
            }
        }
    }
    made->coupons = std::move(coupons);
    const auto returnId = made->_returnOrder.id;
    for (const auto &line : lines) {
        for (const auto &decrease : line->decreases) {
            // Decreases with no return have an empty id, which would equal an empty returnId; the
            // first test keeps them out. Additions are not searched, since only decreases belong
            // to a return.
            if (returnId && decrease->restaurantOrderReturnId() == returnId) {
                made->addItem(decrease);
            }
        }
    }
    return made;
}

// Returns false only when the return is already confirmed. A payment that could not be created is
// left out of the list, so true does not mean there is one for each method.
QCoro::Task<bool> RestaurantOrderReturnController::_addPayment(QList<PaymentMethod> paymentMethods)
{
    const auto keep = weak_from_this().lock();
    if (isConfirmed()) {
        co_return false;
    }
    // Ties each payment to this return; the list of methods is a by-value parameter, so it lives
    // on in the coroutine while the loop waits.
    const auto returnId = _returnOrder.id;
    for (const auto &method : paymentMethods) {
        auto payment = co_await RestaurantPaymentOperationController::createNewPaymentItem(
            std::nullopt, std::nullopt, method, std::nullopt, returnId);
        if (payment) {
            payments.append(payment);
        }
    }
    co_return true;
}

QCoro::Task<bool> RestaurantOrderReturnController::_addPaymentOutSideSource(
    std::optional<qint64> paymentId, std::optional<double> amount)
{
    const auto keep = weak_from_this().lock();
    if (isConfirmed()) {
        co_return false;
    }
    auto payment = co_await RestaurantPaymentOutSideSourceOperationController::createNewPaymentItem(
        paymentId, amount, std::nullopt, _returnOrder.id);
    // The list grows only after the payment has been created, so a failure leaves it as it was.
    if (!payment) {
        co_return false;
    }
    outsideSourcePayments.append(payment);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderReturnController::_addReturnReason(std::optional<QString> reason)
{
    if (isConfirmed()) {
        co_return false;
    }
    _returnOrder.return_reason = std::move(reason);
    co_return co_await saveRow();
}

// Call this last: from the moment the flag is set, even before the save ends, payments, a new
// reason and deletion are refused, and generateFirstStageQR() starts to give a string.
QCoro::Task<bool> RestaurantOrderReturnController::_confirmReturnOrder()
{
    _returnOrder.is_confirmed = true;
    co_return co_await saveRow();
}

// Only an open return can go. The lists in memory, including returnedItems, are left as they are
// for the caller to deal with.
QCoro::Task<bool> RestaurantOrderReturnController::_deleteReturnOrder()
{
    const auto keep = weak_from_this().lock();
    if (isConfirmed()) {
        co_return false;
    }
    const BoolResult result = co_await _returnOrder.delete_();
    co_return result.success;
}
