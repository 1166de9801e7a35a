#include "views/screens/home/orders_dialog/orders_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

OrdersDialog::OrdersDialog(OrdersDialogType type, OrdersDialogFilter initialFilter, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_filter(initialFilter)
{
    setObjectName(QStringLiteral("ordersDialog"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("OrdersDialog")), 0, Qt::AlignCenter);
}
