#pragma once

#include <QWidget>

#include <memory>

class RestaurantOrderController;

// The two ways of returning a bill: the full cancellation, and the partial
// one (return-items mode) when the order allows it. Both act on the order
// active when they run.
class ChooseCancelMood : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseCancelMood(std::shared_ptr<RestaurantOrderController> order, QWidget *parent = nullptr);

    // Not for a delivery-app order, one with delivery fees, or one with a
    // fixed-value coupon.
    bool canCancelPartially() const;

private:
    void onCancel();
    void onReturn();

    std::shared_ptr<RestaurantOrderController> m_order;
};
