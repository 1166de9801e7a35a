#pragma once

#include <QStyledItemDelegate>

// Draws the orders list's cells: the text cells, the status boxes, the amount
// with the riyal sign, the online-orders icon before an online number, and
// the light grey ground of every second row.
class OrdersTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
