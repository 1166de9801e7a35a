/*
 * Decides which menu actions are offered and runs what happens when the cashier uses the menu. A
 * tap on a product first makes sure an active order exists, running the new-order flow if needed,
 * then either adds the line directly or opens a dialog for sizes, weight or options. The new-order
 * flow collects dining type, sales channel and table through successive dialogs, and leaving out a
 * required answer ends it before an order is created. The table map feeds into that same flow.
 * Services are read from the navigation handler's build context, mostly again after a dialog, and
 * refusals appear as alerts or dialogs.
 */
#include "views/screens/home/menu/home_menu_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/business_type.h"
#include "data/models/product.h"
#include "data/models/restaurant_settings.h"
#include "data/models/sales_channel.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "l10n/texts/ordering_texts.h"
#include "logic/detached_task.h"
#include "views/screens/home/connected_client_dialog.h"
#include "views/screens/home/menu/dining_type_dialog.h"
#include "views/screens/home/menu/expired_shift_dialog.h"
#include "views/screens/home/menu/invalid_local_time_dialog.h"
#include "views/screens/home/menu/pick_sales_channel_dialog.h"
#include "views/screens/home/menu/supplementary_and_sizes_dialog.h"
#include "views/screens/home/menu/update_product_dialog.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

// Works only from its arguments, so it must be called again when the order or settings change.
// Missing settings count as permissive: tables, exchange and expenditures stay available and the
// business is treated as food and beverage. For example, a paid, uncancelled, non-online order
// that cannot be deleted and is not in return mode gets returnBill but not discount, sendToKitchen
// or exchange.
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
    // Unlike discount, this needs no order: with no active order, paid is false and the button
    // depends only on the loyalty setting and on no unaccepted online order being shown.
    buttons.exchange = (!settings || settings->isLoyaltyActive()) && !online_shown && (!hasOrder || !paid);
    // An order that can still be deleted offers no return, so this button appears only once
    // deletion is no longer possible.
    buttons.returnBill = hasOrder && !activeOrder->canBeDeleted() && !cancelled && !activeOrderInReturnMode
        && !online && !online_shown;
    buttons.expenditures = !settings || settings->can_cashier_withdraw;
    return buttons;
}

void saveTheMenuMoodLogic(HomeMenuViewStyle style)
{
    // The index is a parameter, not a capture, because parameters are copied into the coroutine
    // frame. A capture would live in this local closure, which is gone once the function returns,
    // while the detached save may still be running.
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

// Opens the price editor only when the settings are loaded and allow it; missing settings refuse
// here, whereas menuActionButtons treats them as permission. A null product or a missing build
// context is ignored silently.
void onLongPressOnProduct(std::shared_ptr<Product> product)
{
    if (!product || !AppNavigationHandler::hasBuildContext()) {
        return;
    }
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings();
    if (settings && settings->change_product_price_by_cashier) {
        // The product is copied into the coroutine's parameter, so the dialog works on its own
        // value and does not depend on the shared object staying unchanged.
        startDetached(
            [](Product copy) -> QCoro::Task<void> {
                co_await AppNavigationHandler::pushDialog(new UpdateProductDialog(std::move(copy)));
            }(*product),
            QStringLiteral("the product price dialog"));
        return;
    }
    AppFeedbackHandler::showFailAlert(tx(Texts::Menu::noPermissionToUpdateProducts), true);
}

// Asks for confirmation, updates behind a wait screen, then reloads the products and pops the
// page. True is returned only after a successful update; declining, failing or losing the build
// context gives false and leaves the page in place.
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
    // The result has three states: an empty optional also differs from true, so a missing result
    // is handled like a failed update. The context is checked again because it may have gone
    // during the wait.
    if (updated != true || !AppNavigationHandler::hasBuildContext()) {
        co_return false;
    }
    // The reload is detached so the success alert and the page change do not wait for it. The
    // service goes in as a pointer parameter, which keeps the coroutine independent of the
    // closure's lifetime.
    auto reload = [](RestaurantProvider *service) -> QCoro::Task<void> { co_await service->loadProducts(); };
    startDetached(reload(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>()),
        QStringLiteral("reloading the products after a price change"));
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Menu::productPriceUpdated), true);
    AppNavigationHandler::popPage();
    co_return true;
}

namespace {
// What one run of the new-order flow has decided so far.
struct NewOrderChoices
{
    std::optional<Table> table;
    std::optional<OrderDiningType> diningType;
    bool mustChooseSalesChannel = false;
    std::optional<SalesChannel> salesChannel;
};

// A table tapped in the new-order table map: true accepts it.
QCoro::Task<bool> checkTableForNewOrder(std::shared_ptr<NewOrderChoices> choices, Table table)
{
    TablesProvider &tables = AppNavigationHandler::getBuildContext().read<TablesProvider>();
    if (tables.isTableOccupied(table.id)) {
        const auto orders = tables.ordersOnTable(table.id);
        // One order that is neither paid nor cancelled is enough to block the table. With an empty
        // list all_of is true, so an occupied table without listed orders goes on to the question
        // below.
        const bool allSettled = std::all_of(orders.begin(), orders.end(),
            [](const auto &order) { return order->isPaid() || order->isCanceled(); });
        if (!allSettled) {
            AppFeedbackHandler::showFailAlert(tx(Texts::Ordering::tableOccupied), true);
            co_return false;
        }
        // Three answers matter here: no answer refuses the table, false accepts it and leaves it
        // open, and true closes it before accepting.
        const std::optional<bool> closeFirst = co_await showConfirmAlertDialogWithNullable(
            tx(Texts::Ordering::confirm), tx(Texts::Ordering::closeTableQuestion),
            tx(Texts::Ordering::keepOrder), tx(Texts::Ordering::closeTableFirst));
        if (!closeFirst) {
            co_return false;
        }
        if (*closeFirst) {
            AppNavigationHandler::getBuildContext().read<TablesProvider>().closeTable(table);
        }
    } else if (tables.isTableOccupiedByOtherUser(table.id)) {
        const bool proceed = co_await showConfirmAlertDialog(
            tx(Texts::Ordering::confirm), tx(Texts::Ordering::bookedByOtherUser));
        if (!proceed) {
            co_return false;
        }
    }
    choices->table = std::move(table);
    co_return true;
}

// Scans all supplementary options for one that belongs to the product, skipping null entries.
bool hasOptions(const RestaurantProvider &restaurant, const Product &product)
{
    return std::any_of(restaurant.supplementaryOptions().begin(), restaurant.supplementaryOptions().end(),
        [&product](const auto &option) { return option && option->product_id == product.id; });
}

// Adds a line to the active order at once; true when it is on the order, a
// refusal shown with the failure alert.
QCoro::Task<bool> addProductNow(std::shared_ptr<Product> product, std::optional<QString> notes = std::nullopt,
    std::optional<ProductSize> productSize = std::nullopt, qint64 quantity = 1,
    std::optional<QList<SupplementaryOptionChoice>> supplementaryOptions = std::nullopt,
    std::optional<qint64> weightInGrams = std::nullopt)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (!context.read<TimeProvider>().isLocalTimeValid()) {
        co_await AppNavigationHandler::pushDialog(new InvalidLocalTimeDialog);
        co_return false;
    }
    QString message;
    RestaurantOperationProvider &operations = context.read<RestaurantOperationProvider>();
    if (product->hasSizes() && !productSize) {
        message = tx(Texts::Ordering::mustChooseSize);
    } else if (product->productType() == ProductType::weightBased && !weightInGrams) {
        message = tx(Texts::Ordering::weightRequired);
    } else if (!operations.activeOrder()) {
        message = tx(Texts::Ordering::noActiveOrder);
    } else {
        const std::optional<QString> error
            = co_await operations.addProductToOrder(std::move(notes), operations.activeOrder(), product,
                std::move(productSize), quantity, std::move(supplementaryOptions), weightInGrams);
        // An empty optional from the service means success; otherwise it carries the text to show.
        if (!error) {
            co_return true;
        }
        message = *error;
    }
    AppFeedbackHandler::showFailAlert(message);
    co_return false;
}
} // namespace

// Checks the clock and the shift before asking anything, then fills the choices step by step. A
// table passed in fixes the order as in-house and skips both the dining type dialog and the table
// map. The flow returns no result, so callers that need an order must look at the active order
// afterwards.
QCoro::Task<> onNewOrder(std::optional<Table> table)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (!context.read<TimeProvider>().isLocalTimeValid()) {
        co_await AppNavigationHandler::pushDialog(new InvalidLocalTimeDialog);
        co_return;
    }
    if (context.read<ShiftProvider>().isActiveShiftExpired()) {
        co_await AppNavigationHandler::pushDialog(new ExpiredShiftDialog);
        co_return;
    }
    auto choices = std::make_shared<NewOrderChoices>();
    choices->table = std::move(table);
    const RestaurantProvider &restaurant = context.read<RestaurantProvider>();
    if (choices->table) {
        // The dining type is asked unless settings are loaded, dine-in is off and there are no
        // sales channels; then take-away is the only outcome. With dine-in off but one channel
        // present, the dialog still appears so the channel can be reached.
        choices->diningType = OrderDiningType::inHouse;
    } else if (!restaurant.restaurantSettings() || restaurant.restaurantSettings()->activate_dinein
        || !restaurant.salesChannels().isEmpty()) {
        // Each dialog is built before its co_await: this compiler loses the
        // captures of a lambda written inside a co_await operand.
        auto *dialog = new DiningTypeDialog([choices](OrderDiningType type) { choices->diningType = type; },
            [choices] {
                choices->diningType = OrderDiningType::takeAway;
                choices->mustChooseSalesChannel = true;
            });
        co_await AppNavigationHandler::pushDialog(dialog);
    } else {
        choices->diningType = OrderDiningType::takeAway;
    }
    // Only the dialog's second callback sets this flag. Take-away is already recorded by then, so
    // the empty channel must be tested separately to stop the flow when the picker closes without
    // a choice.
    if (choices->mustChooseSalesChannel) {
        auto *dialog = new PickSalesChannelDialog(
            [choices](SalesChannel channel) { choices->salesChannel = std::move(channel); });
        co_await AppNavigationHandler::pushDialog(dialog);
        if (!choices->salesChannel) {
            co_return;
        }
    }
    if (!choices->diningType) {
        co_return;
    }
    if (*choices->diningType == OrderDiningType::inHouse && !choices->table) {
        // The map closes itself when a callback accepts.
        auto *map = TablesDialog::forNewOrder(
            [choices](Table tapped) { return checkTableForNewOrder(choices, std::move(tapped)); },
            [choices]() -> QCoro::Task<bool> {
                // Continuing without picking a table stores a placeholder, which satisfies the
                // check after the map and lets the in-house order proceed.
                choices->table = Table::nonIdentifiedTable();
                co_return true;
            });
        co_await AppNavigationHandler::pushDialog(map);
        if (!choices->table) {
            co_return;
        }
    }
    RestaurantOperationProvider &operations
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    const std::optional<bool> created
        = co_await AppNavigationHandler::pushWaitScreen(operations.createNewOrderAndMakeItActive(
            *choices->diningType, choices->salesChannel, false, choices->table));
    // Only an explicit false raises the alert; an empty result passes silently.
    if (created == false) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Ordering::creatingOrderFailed), true);
    }
}

namespace {
// The tap routine; with awaitAddition the line's addition is awaited and
// reported (true once it is on the order), otherwise started and left.
QCoro::Task<bool> productFromMenu(std::shared_ptr<Product> product, bool awaitAddition)
{
    if (!product) {
        co_return false;
    }
    if (!AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().activeOrder()) {
        co_await onNewOrder();
        // The active order is read again because the new-order flow can be cancelled or fail
        // without saying so; the tap is then dropped.
        if (!AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().activeOrder()) {
            co_return false;
        }
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Ordering::newOrderCreated));
    }
    const RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    // Only a product with no sizes, no weight and no options can be added without further input.
    // One matching supplementary option is enough to send it to the dialog instead.
    if (!product->hasSizes() && product->productType() != ProductType::weightBased
        && !hasOptions(restaurant, *product)) {
        if (awaitAddition) {
            const bool added = co_await addProductNow(product);
            co_return added;
        }
        startDetached(addProductToActiveOrder(product), QStringLiteral("adding a product"));
        co_return false;
    }
    co_await AppNavigationHandler::pushDialog(
        SupplementaryAndSizesDialog::newItem(product), true, QColor(0, 0, 0, 77));
    co_return false;
}
} // namespace

QCoro::Task<> onProductFromMenu(std::shared_ptr<Product> product)
{
    co_await productFromMenu(std::move(product), false);
}

QCoro::Task<bool> onProductFromMenuAdded(std::shared_ptr<Product> product)
{
    const bool added = co_await productFromMenu(std::move(product), true);
    co_return added;
}

// Discards the success flag, since addProductNow already shows its refusals. The product must not
// be null.
QCoro::Task<> addProductToActiveOrder(std::shared_ptr<Product> product, std::optional<QString> notes,
    std::optional<ProductSize> productSize, qint64 quantity,
    std::optional<QList<SupplementaryOptionChoice>> supplementaryOptions, std::optional<qint64> weightInGrams)
{
    co_await addProductNow(std::move(product), std::move(notes), std::move(productSize), quantity,
        std::move(supplementaryOptions), weightInGrams);
}

// Shows the table map with two callbacks: one for a tapped table, one for continuing without a
// table. Neither captures anything; they read the services when they run.
QCoro::Task<> openTablesScreen()
{
    auto onTable = [](Table table) -> QCoro::Task<bool> {
        TablesProvider &tables = AppNavigationHandler::getBuildContext().read<TablesProvider>();
        const auto orders = tables.ordersOnTable(table.id);
        if (!orders.isEmpty()) {
            RestaurantOperationProvider &operations
                = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
            // Orders are activated in list order, so with two orders on the table the last call is
            // for the second.
            for (const auto &order : orders) {
                operations.setActiveOrder(order, false, true);
            }
            co_return true;
        }
        const bool create = co_await showConfirmAlertDialog(
            tx(Texts::Ordering::confirm), tx(Texts::Ordering::tableEmpty), tx(Texts::Ordering::createOrder));
        if (create) {
            co_await onNewOrder(table);
        }
        // The result reflects the cashier's answer, not whether the new-order flow finished:
        // agreeing and then being stopped by the expired shift dialog still returns true.
        co_return create;
    };
    auto onContinue = []() -> QCoro::Task<bool> {
        const bool create = co_await showConfirmAlertDialog(tx(Texts::Ordering::confirm),
            tx(Texts::Ordering::tableEmptyWithoutTable), tx(Texts::Ordering::createOrder));
        if (create) {
            // Passing the placeholder table makes the flow treat the order as in-house and skip
            // its own table map.
            co_await onNewOrder(Table::nonIdentifiedTable());
        }
        co_return create;
    };
    auto *map = TablesDialog::forShow(onTable, onContinue);
    co_await AppNavigationHandler::pushDialog(map, false);
}
