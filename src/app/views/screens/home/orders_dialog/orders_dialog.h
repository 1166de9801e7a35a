#pragma once

#include <QWidget>

// Which orders the list shows.
enum class OrdersDialogType { normalOrders, onlineOrders };
// The list's filter chips, in their order.
enum class OrdersDialogFilter { all, paid, notPaid, cancelled };

// Stands in for the orders list until it is built: its name, centred.
class OrdersDialog : public QWidget
{
    Q_OBJECT

public:
    OrdersDialog(OrdersDialogType type, OrdersDialogFilter initialFilter, QWidget *parent = nullptr);

    OrdersDialogType type() const { return m_type; }
    OrdersDialogFilter initialFilter() const { return m_filter; }

private:
    OrdersDialogType m_type;
    OrdersDialogFilter m_filter;
};
