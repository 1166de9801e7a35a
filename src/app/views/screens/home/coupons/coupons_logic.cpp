/*
 * Activates a coupon on the active order behind a wait screen and reports the outcome in an alert.
 * applyCouponToOrder first makes sure there is an order and something to apply, then gives the
 * _send coroutine to the wait screen. The two share a flag on the heap, which is read once the
 * wait is over.
 */
#include "views/screens/home/coupons/coupons_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/coupons_texts.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <memory>

namespace {

// Runs the operation and keeps its answer aside: the wait page itself never
// shows the operation's message, the dialog's own alert does.
QCoro::Task<std::optional<QString>> _send(std::shared_ptr<bool> succeeded, std::optional<QString> code,
    std::shared_ptr<RestaurantOrderController> order, std::optional<Coupon> coupon)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    auto activating = operations.activateCoupon(std::move(code), std::move(order), std::move(coupon));
    const std::optional<QString> error = co_await std::move(activating);
    *succeeded = !error.has_value();
    // Returned even after a failure, so the wait screen gets no error; the shared flag carries the
    // real result.
    co_return std::nullopt;
}

} // namespace

QCoro::Task<bool> applyCouponToOrder(std::optional<QString> code, std::optional<Coupon> coupon)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = operations.activeOrder();
    if (!order) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Coupons::noActiveOrder), true);
        co_return false;
    }
    // Only the lack of both is refused; if both were given, both would be passed on.
    if (!code && !coupon) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Coupons::mustChooseCoupon), true);
        co_return false;
    }
    // Starts as false, so anything short of a completed activation counts as a failure.
    auto succeeded = std::make_shared<bool>(false);
    auto sending = _send(succeeded, std::move(code), std::move(order), std::move(coupon));
    co_await AppNavigationHandler::pushWaitScreen(std::move(sending));
    if (*succeeded) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Coupons::couponApplied));
        co_return true;
    }
    AppFeedbackHandler::showFailAlert(tx(Texts::Coupons::applyingFailed), true);
    co_return false;
}
