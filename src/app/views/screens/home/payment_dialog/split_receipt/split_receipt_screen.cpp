#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "logic/detached_task.h"

#include <QLabel>
#include <QVBoxLayout>

SplitReceiptScreen::SplitReceiptScreen(std::shared_ptr<RestaurantOrderController> orderController,
    double amount, PaymentDialog::OnMultipleMethods onMultipleMethods, QWidget *parent)
    : QWidget(parent)
    , m_orderController(std::move(orderController))
    , m_amount(amount)
    , m_onMultipleMethods(std::move(onMultipleMethods))
{
    setObjectName(QStringLiteral("splitReceiptScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("SplitReceiptScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

namespace {
QCoro::Task<> showSplitPage(QWidget *page)
{
    co_await AppNavigationHandler::pushPage(page);
}
} // namespace

void openSplitPaymentDialog(PaymentDialog::OnMultipleMethods onMultipleMethods,
    std::shared_ptr<RestaurantOrderController> orderController, double amount)
{
    startDetached(showSplitPage(new SplitReceiptScreen(
                      std::move(orderController), amount, std::move(onMultipleMethods))),
        QStringLiteral("split receipt"));
}
