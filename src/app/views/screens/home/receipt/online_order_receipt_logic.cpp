/*
 * Runs the actions of an online order: accepting, cancelling, completing, closing and showing its
 * location. Each public coroutine first settles what must be asked of the cashier (table, refund
 * or payment), then calls the back-end and updates the local order to match. The helpers in the
 * anonymous namespace return an empty optional on success and a text to show on failure, which the
 * wait screen receives. The back-end goes first, so its refusal leaves the local order untouched.
 * Accepting, cancelling and completing also reload the received orders, without waiting for the
 * result.
 */
#include "views/screens/home/receipt/online_order_receipt_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/payment_method.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/online_order_texts.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/invalid_local_time_dialog.h"
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_dialog.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/screens/home/tables/tables_dialog.h"

namespace {
// Fetched again at each use, so no context is kept across a co_await, where the screen may have
// changed.
BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// Refetches the received online orders with the new-order sound and
// without the guard against loading twice within its period; not awaited.
void _loadOnlineOrders()
{
    RestaurantOnlineOrdersOperationProvider &online
        = context().read<RestaurantOnlineOrdersOperationProvider>();
    // The service is passed as an argument, not captured: arguments are copied into the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension.
    TaskScope::of(&online).start(
        [](RestaurantOnlineOrdersOperationProvider *service) -> QCoro::Task<> {
            co_await service->getCashierReceivedOnlineOrders(true, false);
        }(&online),
        QStringLiteral("reloading the online orders"));
}

// Takes its arguments by value because it outlives the call that starts it. An empty table is
// normal for an order that isn't dine-in.
QCoro::Task<std::optional<QString>> _accept(OnlineOrder onlineOrder, std::optional<Table> table)
{
    // Accepted on the back-end before, but nothing prepares it here: only
    // the local order is made again.
    const bool localRetry = onlineOrder.isOrderStatusProcessing() && !onlineOrder.localOrder();
    if (!onlineOrder.isOrderStatusSent() && !localRetry) {
        co_return QStringLiteral("Order is not sent, and can't be accepted");
    }
    // Both checks come before the back-end call, so an order that can't be prepared here is not
    // accepted there. They apply to a local retry as well.
    if (!onlineOrder.isValidOrder()) {
        co_return QStringLiteral("Online order is invalid");
    }
    if (!onlineOrder.isValidQuantities()) {
        co_return QStringLiteral("Online order contains a product with not enough quantity");
    }
    // A retry skips this call, since the back-end already has the order as processing and only the
    // local half is left to do.
    if (!localRetry) {
        RestaurantOnlineOrdersOperationProvider &online
            = context().read<RestaurantOnlineOrdersOperationProvider>();
        const std::optional<QString> refused = co_await online.acceptOnlineOrder(onlineOrder);
        if (refused) {
            co_return refused;
        }
    }
    _loadOnlineOrders();
    RestaurantOperationProvider &operations = context().read<RestaurantOperationProvider>();
    const std::optional<QString> created = co_await operations.createOrderFormOnlineOrder(onlineOrder, table);
    // Despite its name, "created" holds the error text and is empty on success. localOrder() is
    // asked again after the attempt: if there is still none, the text is prefixed to say that the
    // acceptance itself stands. If a local order exists, the error is returned as it is.
    if (created && !onlineOrder.localOrder()) {
        co_return tx(Texts::OnlineOrder::acceptedWithoutLocalOrder) + *created;
    }
    co_return created;
}

// refundMethods is what the cashier collected, and is empty when no refund was asked for. It is
// not used when there is no local order.
QCoro::Task<std::optional<QString>> _cancelOrder(OnlineOrder onlineOrder,
    std::shared_ptr<RestaurantOrderController> localOrder, QList<PaymentMethod> refundMethods)
{
    RestaurantOnlineOrdersOperationProvider &online
        = context().read<RestaurantOnlineOrdersOperationProvider>();
    const std::optional<QString> refused = co_await online.rejectOnlineOrder(onlineOrder);
    if (refused) {
        co_return refused;
    }
    RestaurantOperationProvider &operations = context().read<RestaurantOperationProvider>();
    // Without a local order there is nothing to cancel or refund here, so the order only has to
    // leave the panel.
    if (!localOrder) {
        operations.clearActiveNotAcceptedOnlineOrder(true);
        co_return std::nullopt;
    }
    // Tells cancelOrder about a payment not taken at the cashier. For example, with a final_amount
    // of 24.50 and paid_at_cashier false or unset, the list holds one entry of payment_id and
    // 24.50. With paid_at_cashier true it stays empty, and refundMethods carries the refund.
    QList<RestaurantOperationProvider::OutsideSourcePayment> outside;
    if (!onlineOrder.paid_at_cashier.value_or(false)) {
        outside.append({onlineOrder.payment_id, onlineOrder.final_amount});
    }
    const std::optional<QString> failed
        = co_await operations.cancelOrder(localOrder, std::move(refundMethods), std::move(outside));
    if (failed) {
        // The back-end has cancelled it already: the cashier must know that
        // the local order and its refund were not recorded.
        co_return tx(Texts::OnlineOrder::cancelledWithoutLocalRefund) + *failed;
    }
    co_return std::nullopt;
}

// Drops the wait screen's result, turning an operation that returns a text into the plain task
// that startDetached is given.
QCoro::Task<> waitBehindWaitPage(QCoro::Task<std::optional<QString>> operation)
{
    co_await AppNavigationHandler::pushWaitScreen(std::move(operation));
}
} // namespace

QCoro::Task<> onAcceptOnlineOrder(OnlineOrder onlineOrder)
{
    if (!context().read<TimeProvider>().isLocalTimeValid()) {
        auto *dialog = new InvalidLocalTimeDialog;
        co_await AppNavigationHandler::pushDialog(dialog);
        co_return;
    }
    std::optional<Table> table;
    if (onlineOrder.type() == OnlineOrderType::dienIn) {
        const RestaurantProvider &restaurant = context().read<RestaurantProvider>();
        std::optional<TableSection> section;
        std::optional<Table> preselected;
        for (const auto &candidate : restaurant.tableSections()) {
            // An entry with an empty id is skipped first, otherwise it could equal the empty
            // department_id of an order that names none. With no match the section stays empty and
            // the picker opens without it.
            if (candidate && candidate->id && candidate->id == onlineOrder.department_id) {
                section = *candidate;
                break;
            }
        }
        for (const auto &candidate : restaurant.tables()) {
            if (candidate && candidate->id && candidate->id == onlineOrder.disk_id) {
                preselected = *candidate;
                break;
            }
        }
        // Shared between this coroutine and the callback the dialog holds, so the choice can still
        // be read here after the dialog has closed.
        auto picked = std::make_shared<std::pair<std::optional<TableSection>, std::optional<Table>>>();
        auto onChosen = [picked](TableSection chosenSection, Table chosenTable) -> QCoro::Task<bool> {
            picked->first = std::move(chosenSection);
            picked->second = std::move(chosenTable);
            co_return true;
        };
        auto *picker = TablesDialog::forNewOnlineOrder(
            onChosen, std::make_shared<const OnlineOrder>(onlineOrder), section, preselected);
        co_await AppNavigationHandler::pushDialog(picker);
        // Leaving the picker without a choice ends here, before the back-end has heard anything.
        if (!picked->first || !picked->second) {
            co_return;
        }
        table = picked->second;
    }
    // The caller's task ends once this is started, not when the order is accepted. onlineOrder and
    // table are moved from and must not be read below.
    startDetached(waitBehindWaitPage(_accept(std::move(onlineOrder), std::move(table))),
        QStringLiteral("accepting an online order"));
}

QCoro::Task<> onCancelOnlineOrder(OnlineOrder onlineOrder)
{
    const std::shared_ptr<RestaurantOrderController> localOrder = onlineOrder.localOrder();
    auto refunds = std::make_shared<QList<PaymentMethod>>();
    // A refund is asked for only when all three hold. Otherwise the list stays empty and the
    // cancellation goes straight to the back-end.
    if (onlineOrder.paid_at_cashier.value_or(false) && localOrder && localOrder->isPaid()) {
        auto onMany = [refunds](QList<PaymentMethod> methods) -> QCoro::Task<bool> {
            refunds->append(methods);
            co_return true;
        };
        // Passed twice below, so both single-method callbacks of the dialog add to the same list
        // as onMany.
        auto onOne = [refunds](PaymentMethod method) -> QCoro::Task<bool> {
            refunds->append(method);
            co_return true;
        };
        const double amount = localOrder->calculateReceipt(false).amountToPay;
        auto *dialog = PaymentDialog::forCustomUsage(
            Texts::OnlineOrder::refundOrder, amount, localOrder->globalUuid(), onMany, onOne, onOne, true);
        co_await AppNavigationHandler::pushDialog(dialog, false);
        // Checked before the rejection is sent, so abandoning the refund leaves the order as it
        // was on both sides.
        if (refunds->isEmpty()) {
            co_return;
        }
    }
    co_await AppNavigationHandler::pushWaitScreen(_cancelOrder(onlineOrder, localOrder, *refunds));
    // Runs after the cancellation has ended, even when it was refused, so the list shows the
    // back-end's actual state.
    _loadOnlineOrders();
}

QCoro::Task<> onCompleteOnlineOrder(OnlineOrder onlineOrder)
{
    const std::shared_ptr<RestaurantOrderController> localOrder = onlineOrder.localOrder();
    if (!localOrder) {
        co_return;
    }
    // Remembered now because onPay changes the answer, and the steps at the end depend on the
    // state before it.
    const bool paidBefore = localOrder->isPaid();
    if (!paidBefore) {
        co_await onPay(localOrder);
        // onPay returns no outcome, so the order itself is asked whether the payment went through.
        if (!localOrder->isPaid()) {
            co_return;
        }
    }
    RestaurantOnlineOrdersOperationProvider &online
        = context().read<RestaurantOnlineOrdersOperationProvider>();
    co_await AppNavigationHandler::pushWaitScreen(online.completeOnlineOrder(onlineOrder));
    _loadOnlineOrders();
    context().read<TablesProvider>().deleteOrderFromTable(localOrder);
    // Printing and closing the tab happen here only for an order that was already paid on entry.
    // One paid just above skips both.
    if (paidBefore) {
        RestaurantOperationProvider &operations = context().read<RestaurantOperationProvider>();
        // The task gets its own shared pointer to the order, which keeps it alive while printing
        // even though it is removed from the active orders right after.
        TaskScope::of(&operations)
            .start(
                [](RestaurantOperationProvider *service, std::shared_ptr<RestaurantOrderController> order)
                    -> QCoro::Task<> { co_await service->printOrderReceipt(order); }(&operations, localOrder),
                QStringLiteral("printing a completed online order"));
        operations.removeActiveOrder(localOrder, true);
    }
}

// The flag decides first, and localOrder is then ignored. An accepted order without a local order
// does nothing.
void onIgnoreFromOnlineOrder(bool isNewOnlineOrder, std::shared_ptr<RestaurantOrderController> localOrder)
{
    RestaurantOperationProvider &operations = context().read<RestaurantOperationProvider>();
    if (isNewOnlineOrder) {
        operations.clearActiveNotAcceptedOnlineOrder(true);
    } else if (localOrder) {
        operations.removeActiveOrder(localOrder, true);
    }
}

QCoro::Task<> onOnlineOrderMap(OnlineOrder onlineOrder)
{
    auto *dialog = new OnlineDeliveryLocationDialog(std::move(onlineOrder));
    co_await AppNavigationHandler::pushDialog(dialog, true);
}
