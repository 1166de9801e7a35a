/*
 * Applies a gift code behind the wait page and hands the outcome back to the caller as text.
 * onApplyGift shares a result slot with _activateGift, which checks the connection, then the code,
 * then finds or opens an order, and finally adds the gift. Each step that fails writes its text to
 * the slot and ends the work early, so no order is opened for a code that was not accepted.
 */
#include "views/screens/home/gift/gift_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/order_dining_type.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/gift_texts.h"

#include <memory>

namespace {

using Recorded = std::shared_ptr<std::optional<QString>>;

std::shared_ptr<RestaurantOrderController> _activeOrder()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().activeOrder();
}

// Runs behind the wait page and keeps its outcome aside, so that the wait
// page closes at once and the dialog shows the text under the code.
QCoro::Task<std::optional<QString>> _activateGift(Recorded recorded, QString code)
{
    // From here on, each path returns none to the wait page; the real outcome travels through
    // recorded.
    auto context = AppNavigationHandler::getBuildContext();
    if (!context.read<TimeProvider>().isConnectedToServer()) {
        // Said under the code, and the dialog stays: nothing was applied.
        *recorded = tx(Texts::Gift::mustBeOnline);
        co_return std::nullopt;
    }
    auto checking = context.read<RestaurantProvider>().checkGift(code);
    std::optional<QuovaGift> gift = co_await std::move(checking);
    if (!gift) {
        *recorded = tx(Texts::Gift::codeInvalid);
        co_return std::nullopt;
    }
    auto &operations = context.read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = _activeOrder();
    if (!order) {
        auto opening = operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt);
        co_await std::move(opening);
        // The active order is read again after the opening, and a null pointer at this point is
        // taken as a failed opening.
        order = _activeOrder();
    }
    if (!order) {
        *recorded = QString::fromUtf8(Texts::Gift::failedToCreateOrder);
        co_return std::nullopt;
    }
    auto adding = operations.addGiftItemToOrder(order, *gift);
    *recorded = co_await std::move(adding);
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QString>> onApplyGift(QString code)
{
    // The slot is shared, so it stays valid for whichever coroutine finishes last.
    Recorded recorded = std::make_shared<std::optional<QString>>();
    auto activating = _activateGift(recorded, std::move(code));
    co_await AppNavigationHandler::pushWaitScreen(std::move(activating));
    // Read after the wait page is done, when _activateGift has written its outcome; an untouched
    // slot means none.
    std::optional<QString> result = *recorded;
    co_return result;
}
