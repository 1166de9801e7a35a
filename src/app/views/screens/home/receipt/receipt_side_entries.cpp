/*
 * Supplies the receipt panel with the totals box of a local order and the receipt of an online
 * one, and starts the deposit dialog and the table picker. The two widget builders run
 * synchronously and hand the given parent on to what they create. The table picker is a coroutine
 * started detached: it shows a TablesDialog, collects the choice through two callbacks that share
 * one optional, then starts the switch to dine-in under the operations provider. Providers are
 * read from the navigation handler's build context at the moment of use.
 */
#include "views/screens/home/receipt/receipt_side_entries.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/ordering_texts.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/constants/design_units.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/screens/home/menu/toolbar_logic.h"
#include "views/screens/home/receipt/online_order_receipt.h"
#include "views/screens/home/receipt/receipt_bottom_button.h"
#include "views/screens/home/receipt/receipt_details.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QWidget *namedPage(const QString &objectName, const QString &label, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(label, page);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return page;
}

QCoro::Task<> show(QWidget *dialog)
{
    co_await AppNavigationHandler::pushDialog(dialog, true);
}

// The return's confirmation is the menu's send to the kitchen of the
// active order.
void confirmReturn()
{
    // Started detached because the pay button takes this as a plain callback, which can't await
    // the send.
    startDetached(onSendToKitchen(), QStringLiteral("confirm return"));
}

// A table for a takeaway order turning dine-in: one with an order of this
// station is refused, one another station holds is taken only when
// confirmed; "Continue without specifying a table" takes the non-identified
// table. The switch itself is started, not awaited, and its refusal not shown.
QCoro::Task<> pickTableAndSwitch(std::shared_ptr<RestaurantOrderController> order)
{
    // Shared by both callbacks and this coroutine: a callback fills it when it accepts, and it is
    // read once the picker has been awaited. It stays empty if the dialog is closed without a
    // choice, and then the order keeps its type.
    auto chosen = std::make_shared<std::optional<Table>>();
    auto onTable = [chosen](Table table) -> QCoro::Task<bool> {
        const TablesProvider &tables = AppNavigationHandler::getBuildContext().read<TablesProvider>();
        // A false answer keeps the picker open, because TablesDialog closes after a submit only
        // when the callback returned true.
        if (tables.isTableOccupied(table.id)) {
            AppFeedbackHandler::showFailAlert(tx(Texts::Ordering::tableOccupied), true);
            co_return false;
        }
        if (tables.isTableOccupiedByOtherUser(table.id)) {
            const bool proceed = co_await showConfirmAlertDialog(
                tx(Texts::Ordering::confirm), tx(Texts::Ordering::bookedByOtherUser));
            if (!proceed) {
                co_return false;
            }
        }
        *chosen = std::move(table);
        co_return true;
    };
    auto onContinue = [chosen]() -> QCoro::Task<bool> {
        *chosen = Table::nonIdentifiedTable();
        co_return true;
    };
    auto *picker = TablesDialog::forNewOrder(onTable, onContinue);
    co_await AppNavigationHandler::pushDialog(picker);
    if (!*chosen || !order) {
        co_return;
    }
    RestaurantOperationProvider &operations
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would live in this temporary closure, which is gone when the
    // statement ends, while the switch may still be running.
    TaskScope::of(&operations)
        .start(
            [](RestaurantOperationProvider *service, std::shared_ptr<RestaurantOrderController> switched,
                Table table) -> QCoro::Task<> {
                co_await service->switchOrderType(switched, std::move(table));
            }(&operations, order, **chosen),
            QStringLiteral("switching an order to dine-in"));
}

} // namespace

namespace ReceiptSideEntries {

// `order` must not be null, since its receipt is calculated at once. Details and button use the
// same calculation, so the amount on the button agrees with the details above it.
QWidget *receiptDetailsForNormalOrder(
    const std::shared_ptr<RestaurantOrderController> &order, QWidget *parent)
{
    auto *totals = new QWidget(parent);
    totals->setObjectName(QStringLiteral("receiptTotals"));
    auto *column = new QVBoxLayout(totals);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(12));
    // Returned units count here: the box shows what the order now holds.
    const RestaurantOrderReceiptDetails receipt = order->calculateReceipt(false);
    column->addWidget(ReceiptDetails::forNormalOrder(receipt, totals));
    column->addWidget(new ReceiptBottomButton(order, receipt.amountToPay, confirmReturn, totals));
    return totals;
}

QWidget *onlineOrderReceipt(QWidget *parent)
{
    // The new online order on display first; else the active order made
    // from an accepted one.
    RestaurantOperationProvider &operations
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    if (operations.activeOnlineOrder()) {
        return OnlineOrderReceipt::forNewOnlineOrder(*operations.activeOnlineOrder(), parent);
    }
    return OnlineOrderReceipt::forAcceptedOnlineOrder(operations.activeOrder(), parent);
}

// The leading :: in the body selects the global function; a plain name would find this one.
void openAddInsuranceDialog(const std::shared_ptr<RestaurantOrderController> &order)
{
    ::openAddInsuranceDialog(order);
}

// The coroutine takes the order by value, so its own shared pointer keeps the order alive while
// the picker is open.
void openTablePicker(const std::shared_ptr<RestaurantOrderController> &order)
{
    startDetached(pickTableAndSwitch(order), QStringLiteral("table picker"));
}

} // namespace ReceiptSideEntries
