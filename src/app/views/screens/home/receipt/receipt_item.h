#pragma once

#include <QWidget>

#include <memory>

class QAbstractButton;
class RestaurantOrderController;
class RestaurantOrderItemController;

// One line of the active order's receipt: name and size, the quantity box
// ("Canceled", the weight or the stepper), the amount or a gift icon, the
// chosen options and the line's notes. Every change goes to the order
// service, which notifies and the receipt is drawn again.
class ReceiptItem : public QWidget
{
    Q_OBJECT

public:
    ReceiptItem(std::shared_ptr<RestaurantOrderController> order,
        std::shared_ptr<RestaurantOrderItemController> line, QWidget *parent = nullptr);

    // What the line shows of the catalogue: the product and size names and
    // the options' names. A catalogue reload edits its entries in place, so
    // the receipt compares these texts to know whether a line must be drawn
    // again.
    static QString lineName(const RestaurantOrderItemController &line, bool english);
    static QStringList optionNames(const RestaurantOrderItemController &line);

    void increaseQuantity();
    void decreaseQuantity(qint64 change = 1);
    void onDelete();
    // Opens the line again in the options dialog (only before the kitchen).
    void onEdit();

protected:
    // A tap on the line (outside its quantity box) edits it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<RestaurantOrderController> m_order;
    std::shared_ptr<RestaurantOrderItemController> m_line;
    qint64 m_realQuantity = 0;
    bool m_sentToKitchen = false;
};
