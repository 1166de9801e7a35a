#pragma once

#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QWidget>

#include <memory>

class RestaurantOrderController;

// Stands in until the split receipt page is built: it only names itself and
// keeps what it was opened with.
class SplitReceiptScreen : public QWidget
{
    Q_OBJECT

public:
    SplitReceiptScreen(std::shared_ptr<RestaurantOrderController> orderController, double amount,
        PaymentDialog::OnMultipleMethods onMultipleMethods, QWidget *parent = nullptr);

private:
    std::shared_ptr<RestaurantOrderController> m_orderController;
    double m_amount;
    PaymentDialog::OnMultipleMethods m_onMultipleMethods;
};

// Shows the split receipt page over the payment dialog.
void openSplitPaymentDialog(PaymentDialog::OnMultipleMethods onMultipleMethods,
    std::shared_ptr<RestaurantOrderController> orderController, double amount);
