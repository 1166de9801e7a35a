#pragma once

#include "data/models/order_dining_type.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

// Asks how a new order is served: dine-in (when the restaurant allows it),
// takeaway, or through a delivery app (when sales channels exist). It only
// reports the choice and closes; a tap outside closes it without one.
class DiningTypeDialog : public QWidget
{
    Q_OBJECT

public:
    DiningTypeDialog(std::function<void(OrderDiningType)> onDiningType, std::function<void()> onSalesChannels,
        QWidget *parent = nullptr);

    void onClick(OrderDiningType type);
    void onSalesChannelsButton();

private:
    void refresh();
    void applySizes();

    std::function<void(OrderDiningType)> m_onDiningType;
    std::function<void()> m_onSalesChannels;
    QHBoxLayout *m_row;
    QWidget *m_dineIn;
    QWidget *m_takeaway;
    QWidget *m_deliveryApps;
};
