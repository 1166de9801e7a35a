#pragma once

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;
class RestaurantOrderController;

// The receipt column of the home screen: the order tabs (with two or more
// open orders), the header with the order type and notes, and the active
// order's receipt (or an online order's). It holds no order data: it reads
// the order service and is drawn again whenever a service it shows changes.
class ReceiptMenu : public QWidget
{
    Q_OBJECT

public:
    explicit ReceiptMenu(QWidget *parent = nullptr);

    // Draws the panel again from the services now.
    void rebuild();

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    QWidget *buildTabs(const QList<std::shared_ptr<RestaurantOrderController>> &orders,
        const RestaurantOrderController *active);
    QWidget *buildHeader(const std::shared_ptr<RestaurantOrderController> &active, bool onlineOnDisplay);
    QWidget *buildOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order);

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    bool m_rebuildQueued = false;
};
