/*
 * Runs the two ways of returning the active order: cancelling it completely, or switching it to
 * return-items mode. A cancellation passes through the confirmation, the collection of refund
 * methods where one is due, and the provider's cancelOrder, and may end early before that last
 * step. The order is fetched once at the start and held by shared pointer, so the later stages
 * keep working on the same order across their suspensions.
 */
#include "views/screens/home/menu/cancel_order_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/sales_channel.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "views/screens/home/menu/collect_only_payment.h"
#include "views/screens/home/menu/confirm_cancel_dialog.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

QCoro::Task<bool> showConfirmCancelDialog(
    std::function<void(const QString &)> onReason, std::shared_ptr<RestaurantOrderController> order)
{
    auto *dialog = new ConfirmCancelDialog(std::move(order), std::move(onReason));
    const std::optional<QVariant> result = co_await AppNavigationHandler::pushDialog(dialog);
    // A dialog that closes without any result counts as not confirmed, just like one that answers
    // false.
    co_return result && result->toBool();
}

QCoro::Task<> onCancelOrder()
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = operations.activeOrder();
    if (!order) {
        co_return;
    }
    if (order->isCanceled()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::alreadyCanceled));
        co_return;
    }
    // The reason arrives through a callback while this coroutine is suspended, so the callback and
    // this frame share the storage. It stays unset when no reason was handed over, and cancelOrder
    // then gets an empty optional.
    auto reason = std::make_shared<std::optional<QString>>();
    auto keepReason = [reason](const QString &text) { *reason = text; };
    const bool confirmed = co_await showConfirmCancelDialog(keepReason, order);
    if (!confirmed) {
        co_return;
    }
    // The choice dialog under the confirmation.
    AppNavigationHandler::popPage();

    QList<PaymentMethod> refund;
    QList<RestaurantOperationProvider::OutsideSourcePayment> outsideRefunds;
    // An ordinary paid order needs refund methods and a delivery-app order gets an outside refund
    // whether paid or not. An unpaid ordinary order takes neither branch and is cancelled with
    // both lists empty.
    if (order->isPaid() && !order->isDeliveryAppOrder()) {
        // Only what has not been returned yet goes back.
        const double amount = order->calculateReceipt(false).amountToPay;
        auto collecting = collectOnlyPayment(Texts::Toolbar::refundOrder, amount, order->globalUuid(), true);
        refund = co_await std::move(collecting);
        // Leaving the payment dialog without a method abandons the cancellation before anything
        // was changed.
        if (refund.isEmpty()) {
            co_return;
        }
    } else if (order->isDeliveryAppOrder()) {
        // Without a channel the refund is still recorded, only with no payment id.
        const std::shared_ptr<SalesChannel> channel = order->salesChannel();
        RestaurantOperationProvider::OutsideSourcePayment outside;
        outside.paymentId = channel ? channel->payment_id : std::nullopt;
        outside.price = order->calculateReceipt().amountToPay;
        outsideRefunds.append(outside);
    }
    auto cancelling = operations.cancelOrder(order, refund, outsideRefunds, *reason);
    const std::optional<bool> cancelled
        = co_await AppNavigationHandler::pushWaitScreen(std::move(cancelling));
    // A missing result is treated like false: no message is shown from here.
    if (cancelled.value_or(false)) {
        // Shown in the failure style, as the cashier expects it.
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::orderWasCanceled));
    }
}

QCoro::Task<> activateReturnItemsOnActiveOrder()
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = operations.activeOrder();
    if (!order) {
        co_return;
    }
    if (order->canBeDeleted()) {
        toast::showMessageToast(tx(Texts::Toolbar::orderWasNotSent));
        co_return;
    }
    activateReturnItemsOnOrder(order);
}
