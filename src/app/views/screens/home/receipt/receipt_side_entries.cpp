#include "views/screens/home/receipt/receipt_side_entries.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "logic/detached_task.h"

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

} // namespace

namespace ReceiptSideEntries {

QWidget *receiptDetailsForNormalOrder(const std::shared_ptr<RestaurantOrderController> &, QWidget *parent)
{
    return namedPage(QStringLiteral("receiptDetails"), QStringLiteral("ReceiptDetails"), parent);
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
