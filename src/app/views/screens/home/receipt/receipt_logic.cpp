/*
 * Holds the rules and actions behind the receipt: which controls a line offers, and the tasks that
 * change an order or open its dialogs. receiptLineState gathers facts from the live order, line
 * and settings, and receiptLineControls turns them into flags without touching any service, so the
 * rules depend on their input alone. The actions are mostly coroutines that check their
 * preconditions, ask the user where needed and then call the operation provider. They take shared
 * pointers by value, which keeps the order and line alive while a task is suspended.
 */
#include "views/screens/home/receipt/receipt_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/home_texts.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/detached_task.h"
#include "logic/money_format.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/supplementary_and_sizes_dialog.h"
#include "views/screens/home/receipt/add_order_phone_number_dialog.h"
#include "views/screens/home/receipt/add_pager_number_dialog.h"
#include "views/screens/home/receipt/order_notes_dialog.h"
#include "views/screens/home/receipt/receipt_side_entries.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

// Later flags build on earlier ones, so the order of the assignments matters. Take a sent line
// with 1 left on an order that accepts items, with return codes on and return mode off: editable
// is true and canReduce starts true but is then cleared. Plus stays enabled, minus is disabled
// without the delete sign, and canSlide is false.
ReceiptLineControls receiptLineControls(const ReceiptLineState &state)
{
    ReceiptLineControls controls;
    // A remainder of 0 hides a line that never reached the kitchen, but a sent one stays visible
    // as cancelled.
    controls.drawn = state.realQuantity != 0 || state.sentToKitchen;
    controls.canceled = state.realQuantity == 0 && state.sentToKitchen;
    controls.editable = state.orderCanAddItems && !state.gift;
    if (controls.editable) {
        controls.canReduce = true;
    } else {
        // A gift line, or a line on an order that takes no more items, can be reduced in return
        // mode alone, and not at all once the order is cancelled.
        controls.canReduce = state.orderCanceled ? false : state.returnMode;
    }
    // With return codes, what reached the kitchen is only taken back through
    // a return.
    if (state.returnCode && state.sentToKitchen) {
        controls.canReduce = controls.canReduce && state.returnMode;
    }
    controls.canEdit = !state.sentToKitchen;
    // After the kitchen has the line, editing is closed for good, while deleting opens again in
    // return mode.
    controls.canDelete = !state.sentToKitchen || state.returnMode;
    controls.plusEnabled = !controls.canceled && controls.editable;
    controls.minusEnabled = !controls.canceled && controls.canReduce && state.realQuantity > 0;
    controls.minusShowsDelete = controls.canReduce && state.realQuantity == 1;
    controls.canSlide = controls.canEdit || controls.canDelete;
    return controls;
}

ReceiptLineState receiptLineState(
    const RestaurantOrderController &order, const RestaurantOrderItemController &line)
{
    ReceiptLineState state;
    state.orderCanAddItems = order.canAddItems();
    state.orderCanceled = order.isCanceled();
    state.gift = line.isGiftItem();
    state.returnMode = returnItemsActivated().contains(&order);
    // Without the service or its settings, returnCode keeps the value that ReceiptLineState starts
    // with.
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
        state.returnCode = restaurant->restaurantSettings() && restaurant->restaurantSettings()->return_code;
    }
    state.sentToKitchen = line.isSentToKitchen();
    state.realQuantity = line.quantity() - line.returnedItemsQuantity();
    return state;
}

// From 1000 grams on the value is shown in kilograms, so 1500 is formatted as 1.5, while 999 stays
// a whole number of grams. A missing weight counts as 0 grams.
QString weightLabelText(std::optional<qint64> grams)
{
    const qint64 value = grams.value_or(0);
    if (value >= 1000) {
        return moneyDecimalPlacesHandler(double(value) / 1000.0, false) + QLatin1Char(' ')
            + tx(Texts::Receipt::kilogram);
    }
    return QString::number(value) + QLatin1Char(' ') + tx(Texts::Receipt::gram);
}

void changeActiveOrderFromActiveOrders(const std::shared_ptr<RestaurantOrderController> &order)
{
    AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().setActiveOrder(
        order, false, true);
}

namespace {
// Wraps the push in a task of its own, so the plain functions below can hand it to startDetached
// and return without waiting for the dialog to close.
QCoro::Task<> openDialog(QWidget *dialog, bool dismissible)
{
    co_await AppNavigationHandler::pushDialog(dialog, dismissible);
}

} // namespace

QCoro::Task<> switchOrderType(std::shared_ptr<RestaurantOrderController> order)
{
    // Cancelled, confirmed and paid orders keep their type, and the user is not asked.
    if (!order || order->isCanceled() || order->isConfirmed() || order->isPaid()) {
        co_return;
    }
    const RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    // Dine-in counts as allowed while there are no settings to say otherwise.
    const bool dineInAllowed
        = !restaurant.restaurantSettings() || restaurant.restaurantSettings()->activate_dinein;
    const bool takeaway = order->restaurantOrder().is_take_out.value_or(false);
    // A missing take-out flag counts as dine-in. The setting blocks just the change towards
    // dine-in; going to takeaway does not depend on it.
    if (takeaway && !dineInAllowed) {
        co_return;
    }
    // The question is made first: a conditional inside an awaited
    // expression is miscompiled by the toolchain in use.
    QString question;
    if (takeaway) {
        question = tx(Texts::Home::toDineIn);
    } else {
        question = tx(Texts::Home::toTakeout);
    }
    const bool confirmed = co_await showConfirmAlertDialog(tx(Texts::Home::confirm), question);
    if (!confirmed) {
        co_return;
    }
    if (takeaway) {
        // The table picker takes the table and switches the order.
        ReceiptSideEntries::openTablePicker(order);
        co_return;
    }
    // The order is a parameter and not a capture because the lambda object is gone when this
    // function ends. Parameters are copied into the coroutine's own frame, but captures would be
    // left dangling.
    auto switchType = [](std::shared_ptr<RestaurantOrderController> target) -> QCoro::Task<> {
        co_await AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().switchOrderType(
            target, std::nullopt);
    };
    startDetached(switchType(order), QStringLiteral("switching the order type"));
}

void openAddNotesDialog(const std::shared_ptr<RestaurantOrderController> &order)
{
    // Passes false for dismissible, where the phone and pager dialogs pass true; keep that
    // difference if these helpers are ever merged.
    startDetached(openDialog(OrderNotesDialog::forOrder(order), false), QStringLiteral("notes dialog"));
}

void openOrderUserPhoneNumber(const std::shared_ptr<RestaurantOrderController> &order)
{
    startDetached(openDialog(new AddOrderPhoneNumberDialog(order), true), QStringLiteral("phone dialog"));
}

void openAddPagerNumberDialog(const std::shared_ptr<RestaurantOrderController> &order)
{
    startDetached(openDialog(new AddPagerNumberDialog(order), true), QStringLiteral("pager dialog"));
}

QCoro::Task<> addPhoneNumberOnOrder(
    QString name, std::shared_ptr<RestaurantOrderController> controller, QString phone)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    const std::optional<QString> error
        = co_await operations.addPhoneNumberAndCustomerNameOnOrder(name, controller, phone);
    // The optional carries an error text, so an empty one means success.
    if (!error) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Home::phoneAdded));
    }
}

QCoro::Task<> ignoreOrder(std::shared_ptr<RestaurantOrderController> order)
{
    if (!order) {
        co_return;
    }
    // The question appears when some items have not been sent to the kitchen; otherwise the order
    // is put aside at once. Declining leaves everything as it was.
    if (order->hasItemsNotSentToKitchen()) {
        const bool confirmed = co_await showConfirmAlertDialog(
            tx(Texts::Receipt::confirm), tx(Texts::Receipt::ignoreUnconfirmed));
        if (!confirmed) {
            co_return;
        }
    }
    // Looked up after the question, so no provider pointer is held while the dialog is open.
    auto *operations = MainApiController::findService<RestaurantOperationProvider>();
    if (!operations) {
        co_return;
    }
    // The order leaves the active list before the menu goes back, so the back step already runs
    // without it.
    operations->removeActiveOrder(order, true);
    HomeMenu::onBack();
}

QCoro::Task<> increaseOrderItemQuantity(
    std::shared_ptr<RestaurantOrderItemController> item, std::shared_ptr<RestaurantOrderController> order)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // A returned text is the reason for a refusal and is shown as a toast. On success nothing is
    // shown from here.
    const std::optional<QString> error = co_await operations.increaseItemQuantity(item, order);
    if (error) {
        toast::showMessageToast(*error);
    }
}

QCoro::Task<> decreaseOrderItemQuantity(qint64 change, std::shared_ptr<RestaurantOrderItemController> item,
    std::shared_ptr<RestaurantOrderController> order)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    const std::optional<QString> error = co_await operations.decreaseItemQuantity(change, item, order);
    if (error) {
        toast::showMessageToast(*error);
    }
}

QCoro::Task<> deleteOrderItem(
    std::shared_ptr<RestaurantOrderItemController> item, std::shared_ptr<RestaurantOrderController> order)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    co_await operations.deleteItemFromOrder(item, order);
}

QCoro::Task<> onAlterItemSupplementaryOptions(std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantOrderItemController> item, std::optional<double> position)
{
    // The kitchen state is read from the live item, because the flag kept by ReceiptItem dates
    // from its construction and may be out of date by now.
    if (!order || !item || item->isSentToKitchen()) {
        co_return;
    }
    std::shared_ptr<Product> product = item->product();
    if (!product) {
        co_return;
    }
    // The order and product are moved, but the item is copied: the same call also reads
    // item->supplementaryOptions, and C++ does not fix the order in which arguments are evaluated.
    // Moving the item could leave it null for that read.
    QWidget *dialog = SupplementaryAndSizesDialog::updateItem(
        std::move(order), std::move(product), item, item->supplementaryOptions, position);
    // An alpha of 77 out of 255 makes this black about 30 percent opaque.
    co_await AppNavigationHandler::pushDialog(dialog, true, QColor(0, 0, 0, 77));
}
