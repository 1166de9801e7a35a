#pragma once

#include "views/screens/home/payment_dialog/postponed_payment_box.h"

#include <QCoro/QCoroTask>

#include <memory>

class QPushButton;
class RestaurantOrderController;

// The payment dialog's amount area while "Later" is chosen: the order's
// payment is postponed; an order without a customer's phone number offers
// the phone dialog first ("laterAddClientButton"), and loses that button as
// soon as a number is stored. Redrawn whenever the order operations change.
class LaterPaymentBox : public PostponedPaymentBox
{
    Q_OBJECT

public:
    LaterPaymentBox(
        std::shared_ptr<RestaurantOrderController> orderController, double amount, QWidget *parent = nullptr);

    QCoro::Task<> onAddPhone();

protected:
    void rebuild() override;

private:
    std::shared_ptr<RestaurantOrderController> m_orderController;
    QPushButton *m_addClient = nullptr;
};
