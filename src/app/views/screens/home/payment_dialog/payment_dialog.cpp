#include "views/screens/home/payment_dialog/payment_dialog.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"

#include <QLabel>
#include <QVBoxLayout>

PaymentDialog::PaymentDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentDialog"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("PaymentDialog"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

PaymentDialog *PaymentDialog::forOrder(
    const std::shared_ptr<RestaurantOrderController> &orderController, double amount, QWidget *parent)
{
    auto *dialog = new PaymentDialog(parent);
    dialog->title_ = TextPair {"Order Payment", "دفع طلب"};
    dialog->amount_ = amount;
    dialog->orderController_ = orderController;
    return dialog;
}

PaymentDialog *PaymentDialog::forCustomUsage(TextPair title, double amount, QString operationUuid,
    OnMultipleMethods onMultipleMethods, OnSinglePayMethod onSinglePayMethod, OnSinglePayMethod onNearPayPaid,
    bool isMoneyOut, QWidget *parent)
{
    auto *dialog = new PaymentDialog(parent);
    dialog->title_ = title;
    dialog->amount_ = amount;
    dialog->operationUuid_ = std::move(operationUuid);
    dialog->onMultipleMethods_ = std::move(onMultipleMethods);
    dialog->onSinglePayMethod_ = std::move(onSinglePayMethod);
    dialog->onNearPayPaid_ = std::move(onNearPayPaid);
    dialog->isMoneyOut_ = isMoneyOut;
    return dialog;
}
