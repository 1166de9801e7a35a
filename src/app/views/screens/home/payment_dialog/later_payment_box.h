#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QPushButton;
class QLabel;
class QVBoxLayout;
class RestaurantOrderController;

// The payment dialog's amount area while "Later" is chosen: the order's
// payment is postponed; an order without a customer's phone number offers
// the phone dialog first ("laterAddClientButton"), and loses that button as
// soon as a number is stored. Redrawn whenever the order operations change.
class LaterPaymentBox : public QWidget
{
    Q_OBJECT

public:
    LaterPaymentBox(
        std::shared_ptr<RestaurantOrderController> orderController, double amount, QWidget *parent = nullptr);

    QCoro::Task<> onAddPhone();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    std::shared_ptr<RestaurantOrderController> m_orderController;
    double m_amount;
    QLabel *m_text = nullptr;
    QVBoxLayout *m_left = nullptr;
    QPushButton *m_addClient = nullptr;
};
