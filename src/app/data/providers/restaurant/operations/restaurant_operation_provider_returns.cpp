/*
 * Cancels whole orders and handles the return orders that record what was taken back. cancelOrder
 * creates the return order, cancels the order, adds the refunds, moves the remaining quantities
 * over, and then runs the kitchen, upload and credit note steps. The smaller methods add refund
 * payments or a reason to a return order and print its credit note. As with receipts, the second
 * e-invoice stage makes the note depend on an upload, while the first stage generates its QR
 * string without one.
 */
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"

#include "data/models/payment_method.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/restaurant_operation_helpers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/task_scope.h"

#include <QPointer>

using namespace std::chrono_literals;
using namespace RestaurantOperationHelpers;

namespace {
// The answer of an operation that succeeded.
const std::optional<QString> done = std::nullopt;
} // namespace

// ---- Cancellations and returns ---------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::cancelOrder(Order order,
    QList<PaymentMethod> refundMethods, QList<OutsideSourcePayment> outsideRefunds,
    std::optional<QString> returnReason)
{
    if (!order) {
        co_return text("Order has no items");
    }
    if (order->isCanceled()) {
        co_return text("already Canceled");
    }
    if (order->items.isEmpty()) {
        co_return text("Order has no items");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // Everything that can refuse comes before the first change, so that a
    // refused cancellation leaves the order as it was. Nothing here needs the
    // back-end: the use of the order's gift codes is confirmed by its upload.
    const bool wasPaid = order->isPaid();
    // Whether the order was paid is read once, before anything changes, and the same answer serves
    // the return order and every line taken back below.
    const ReturnOrder returnOrder = co_await RestaurantOrderReturnController::_createNewReturnOrder(
        order->coupons, order, wasPaid, returnReason);
    if (!self || !returnOrder) {
        co_return text("Failed to create Return order");
    }
    // The return order exists by now but isn't in order->returns yet, so deleting it is enough to
    // undo the attempt. This uses only returnOrder, which is why it can come before the provider
    // is tested.
    if (!co_await order->_cancelOrder()) {
        co_await returnOrder->_deleteReturnOrder();
        co_return text("Failed to cancel order");
    }
    if (!self) {
        co_return done;
    }
    _tablesProvider().deleteOrderFromTable(order);
    order->returns.append(returnOrder);
    // Refunds are added before the return is confirmed. Since it is confirmed here,
    // sendOrderToKitchen further down doesn't take it for an open return, which would kick the
    // drawer and print the note again.
    co_await addPaymentMethodsOnReturnOrders(refundMethods, returnOrder, outsideRefunds);
    co_await returnOrder->_confirmReturnOrder();

    // The callback holds the return order weakly and so doesn't prolong its life; an update that
    // arrives after it is gone is dropped.
    const std::weak_ptr<RestaurantOrderReturnController> target = returnOrder;
    // A named callback: the callee keeps a reference to it while it runs.
    const std::function<void(const RestaurantOrderItemController::UpdateItem &)> addToReturn
        = [target](const RestaurantOrderItemController::UpdateItem &update) {
              if (const auto owner = target.lock()) {
                  owner->addItem(update);
              }
          };
    // A copy of the list, because taking back a line suspends and the order's list can change
    // meanwhile.
    const auto lines = order->items;
    for (const Line &line : lines) {
        // Earlier returns are left alone: a line of 5 with 2 already returned gives back 3, and a
        // fully returned line gives 0 and is skipped.
        const qint64 remaining = line->quantity() - line->returnedItemsQuantity();
        if (remaining > 0) {
            co_await line->_decreaseQuantityWithUpdateItem(
                remaining, returnOrder->restaurantOrderReturn().id, addToReturn, wasPaid);
        }
    }
    co_await order->setSentToServer();
    if (!self) {
        co_return done;
    }
    startDrawerKick(OpenDrawerReasons::orderCancel);
    // Offline too, the kitchen gets the cancelled ticket and the tab closes.
    co_await sendOrderToKitchen(order, false, true, false);
    co_await returnOrder->generateFirstStageQR();
    if (!self) {
        co_return done;
    }
    // The credit note needs a fetched string in this stage, so the upload is awaited before the
    // note is started.
    if (EInvoiceQr::isSecondStageActivated()) {
        co_await _syncOrdersWithServer(order);
        if (!self) {
            co_return done;
        }
    } else {
        TaskScope::of(this).start(_syncOrdersWithServer(order), QStringLiteral("cancelled order upload"));
    }
    // An order that was never paid gets no credit note.
    if (order->isPaid()) {
        TaskScope::of(this).start(
            ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
    }
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addPaymentMethodsOnReturnOrders(
    QList<PaymentMethod> paymentMethods, ReturnOrder returnOrder,
    std::optional<QList<OutsideSourcePayment>> paymentsOutsideSource)
{
    // A missing return order is no error: there is nothing to add to, and the answer is success.
    if (!returnOrder) {
        co_return done;
    }
    co_await returnOrder->_addPayment(paymentMethods);
    for (const OutsideSourcePayment &payment :
        paymentsOutsideSource.value_or(QList<OutsideSourcePayment>())) {
        co_await returnOrder->_addPaymentOutSideSource(payment.paymentId, payment.price);
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addReturnReasonOnReturnOrder(
    QString reason, ReturnOrder returnOrder)
{
    // As with payments, a null return order is passed over and still answers with success.
    if (returnOrder) {
        co_await returnOrder->_addReturnReason(std::move(reason));
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::printReturnOrderReceipt(
    Order order, ReturnOrder returnOrder)
{
    if (!order || !returnOrder) {
        co_return text("Qr not found");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // A string already stored on the return is used first. Otherwise it is fetched or generated
    // according to the stage, and without one no note is printed.
    std::optional<QString> qr = returnOrder->qr();
    if (!qr && EInvoiceQr::isSecondStageActivated()) {
        // The return reaches the back-end with its order, so it is the order's sent state that
        // decides whether to upload before asking.
        if (!order->isSentToServer()) {
            co_await _syncOrdersWithServer(order);
            if (!self) {
                co_return done;
            }
        }
        // Held by shared ownership, so the callback stays valid even if it outlives this
        // coroutine.
        auto fetched = std::make_shared<std::optional<QString>>();
        const std::function<void(const QString &)> onString
            = [fetched](const QString &value) { *fetched = value; };
        // Asked for with the uuid of the return and not of the order, since the credit note
        // carries its own string.
        co_await restaurant().getQrCodeForOrder(
            onString, returnOrder->restaurantOrderReturn().uuid.value_or(QString()));
        if (*fetched) {
            qr = *fetched;
            co_await returnOrder->_saveSecondStageQR(**fetched);
        }
    } else if (!qr) {
        qr = co_await returnOrder->generateFirstStageQR();
    }
    if (!self) {
        co_return done;
    }
    if (!qr) {
        co_return text("Qr not found");
    }
    co_await printing().printRestaurantOrder(order, returnOrder);
    co_return done;
}
