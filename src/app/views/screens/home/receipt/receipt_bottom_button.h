#pragma once

#include <QAbstractButton>

#include <functional>
#include <memory>

class RestaurantOrderController;

// The large button at the bottom of an order receipt (54 units high, full
// width), objectName "receiptBottomButton" with property "mode":
// "confirmReturn" while the order's lines are being returned; "checkoutGift"
// for an unpaid order made only of gift lines; otherwise "pay": "Total" at
// the start side, "Paid" with a check mark once paid, and the amount to pay
// at the end side. Always enabled.
class ReceiptBottomButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Mode { confirmReturn, checkoutGift, pay };

    ReceiptBottomButton(std::shared_ptr<RestaurantOrderController> order, double amountToPay,
        std::function<void()> onConfirmReturn, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    static Mode modeFor(const RestaurantOrderController &order);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildContent();

    std::shared_ptr<RestaurantOrderController> m_order;
    double m_amountToPay;
    Mode m_mode;
};
