#include "views/screens/home/receipt/receipt_side_entries.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "logic/detached_task.h"
#include "views/constants/design_units.h"
#include "views/screens/home/receipt/receipt_bottom_button.h"
#include "views/screens/home/receipt/receipt_details.h"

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

// The return's confirmation is the menu's send to the kitchen, which comes
// with the toolbar actions.
void confirmReturn()
{ }

} // namespace

namespace ReceiptSideEntries {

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
    return namedPage(QStringLiteral("onlineOrderReceipt"), QStringLiteral("OnlineOrderReceipt"), parent);
}

void openAddInsuranceDialog(const std::shared_ptr<RestaurantOrderController> &)
{
    startDetached(
        show(namedPage(QStringLiteral("addInsuranceDialog"), QStringLiteral("AddInsuranceDialog"), nullptr)),
        QStringLiteral("deposit dialog"));
}

void openTablePicker(const std::shared_ptr<RestaurantOrderController> &)
{
    startDetached(show(namedPage(QStringLiteral("tablesDialog"), QStringLiteral("TablesDialog"), nullptr)),
        QStringLiteral("table picker"));
}

} // namespace ReceiptSideEntries
