#pragma once

#include "views/screens/home/orders_dialog/orders_dialog_logic.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

// The orders list as a table: order number, time, type, table, status and
// amount (type and table only for a food and beverage business). Cells are
// worked out when asked for, so only the rows on screen cost anything.
class OrdersTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Column { orderId, timeStamp, type, tableNumber, status, amount };
    enum Role {
        // QVariantList of QVariantMap {"text", "color", "background"}: the status boxes.
        StatusBoxesRole = Qt::UserRole + 1,
        // double: the amount shown with the riyal sign.
        AmountRole,
        // bool: the online-orders icon stands before the number.
        OnlineIconRole,
    };

    explicit OrdersTableModel(QObject *parent = nullptr);

    void setRows(QList<OrdersDialogRow> rows, OrdersDialogCatalogue catalogue, bool online,
        bool foodAndBeverage, bool arabic, QDateTime now);
    const QList<OrdersDialogRow> &rows() const { return m_rows; }
    Column columnAt(int section) const { return m_columns.at(section); }
    int columnOf(Column column) const { return int(m_columns.indexOf(column)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const OrdersDialogRow &row, Column column) const;
    QVariantList statusBoxes(const OrdersDialogRow &row) const;
    double amount(int row) const;

    QList<OrdersDialogRow> m_rows;
    OrdersDialogCatalogue m_catalogue;
    QList<Column> m_columns;
    bool m_online = false;
    bool m_arabic = true;
    QDateTime m_now;
    mutable QHash<int, double> m_amounts;
};
