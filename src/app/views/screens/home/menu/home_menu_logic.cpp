#include "views/screens/home/menu/home_menu_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/business_type.h"
#include "data/models/product.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "logic/detached_task.h"
#include "views/screens/home/connected_client_dialog.h"
#include "views/screens/home/menu/update_product_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

MenuActionButtons menuActionButtons(const RestaurantSettings *settings,
    const std::shared_ptr<RestaurantOrderController> &activeOrder, bool showsNotAcceptedOnlineOrder,
    bool activeOrderInReturnMode)
{
    MenuActionButtons buttons;
    const bool hasOrder = activeOrder != nullptr;
    const bool paid = hasOrder && activeOrder->restaurantOrder().is_paid.value_or(false);
    const bool cancelled = hasOrder && activeOrder->restaurantOrder().is_canceled.value_or(false);
    const bool online = hasOrder && activeOrder->restaurantOrder().online_order_id.has_value();
    const bool foodBusiness = !settings || settings->businessType() == BusinessType::foodAndBeverage;
    const bool online_shown = showsNotAcceptedOnlineOrder;

    buttons.newOrder = true;
    buttons.tables = !settings || settings->activate_dinein;
    buttons.discount = hasOrder && !paid && !online_shown;
    buttons.sendToKitchen = foodBusiness && hasOrder && !paid && !cancelled && !online && !online_shown;
    buttons.exchange = (!settings || settings->isLoyaltyActive()) && !online_shown && (!hasOrder || !paid);
    buttons.returnBill = hasOrder && !activeOrder->canBeDeleted() && !cancelled && !activeOrderInReturnMode
        && !online && !online_shown;
    buttons.expenditures = !settings || settings->can_cashier_withdraw;
    return buttons;
}

void saveTheMenuMoodLogic(HomeMenuViewStyle style)
{
    auto save = [](int index) -> QCoro::Task<void> {
        if (!AppNavigationHandler::hasBuildContext()) {
            co_return;
        }
        co_await AppNavigationHandler::getBuildContext().read<RestaurantProvider>().saveMenuMoodIndex(index);
    };
    startDetached(save(int(style)), QStringLiteral("storing the menu layout"));
}

void showConnectedClientDialog()
{
    startDetached(
        []() -> QCoro::Task<void> { co_await AppNavigationHandler::pushDialog(new ConnectedClientDialog); }(),
        QStringLiteral("the connected customer display dialog"));
}

void onLongPressOnProduct(std::shared_ptr<Product> product)
{
    if (!product || !AppNavigationHandler::hasBuildContext()) {
        return;
    }
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings;
    if (settings && settings->change_product_price_by_cashier) {
        startDetached(
            [](Product copy) -> QCoro::Task<void> {
                co_await AppNavigationHandler::pushDialog(new UpdateProductDialog(std::move(copy)));
            }(*product),
            QStringLiteral("the product price dialog"));
        return;
    }
    AppFeedbackHandler::showFailAlert(tx(Texts::Menu::noPermissionToUpdateProducts), true);
}

QCoro::Task<bool> onUpdateProductPrice(std::optional<double> price, Product product,
    std::optional<RestaurantProvider::SizePrices> productSizesPrice)
{
    const bool confirmed = co_await showConfirmAlertDialog(
        tx(Texts::Menu::confirm), tx(Texts::Menu::confirmUpdateProductPrice));
    if (!confirmed || !AppNavigationHandler::hasBuildContext()) {
        co_return false;
    }
    RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    const std::optional<bool> updated = co_await AppNavigationHandler::pushWaitScreen(
        restaurant.updateProductPrice(price, std::move(product), std::move(productSizesPrice)));
    if (updated != true || !AppNavigationHandler::hasBuildContext()) {
        co_return false;
    }
    auto reload = [](RestaurantProvider *service) -> QCoro::Task<void> { co_await service->loadProducts(); };
    startDetached(reload(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>()),
        QStringLiteral("reloading the products after a price change"));
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Menu::productPriceUpdated), true);
    AppNavigationHandler::popPage();
    co_return true;
}
