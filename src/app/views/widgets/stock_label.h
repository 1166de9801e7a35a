#pragma once

#include <QWidget>

// The green stock badge of a quantity-tracked product: the quantity, then the
// stock icon, shrunk to fit the 34 x 25 badge. It shows whatever it is given.
class StockLabel : public QWidget
{
    Q_OBJECT

public:
    explicit StockLabel(qint64 quantity, QWidget *parent = nullptr);

    void setQuantity(qint64 quantity);
    qint64 quantity() const { return m_quantity; }
    // The scale the content is drawn at (1 when it fits as it is).
    double contentScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double naturalContentWidth() const;
    QFont textFont() const;

    qint64 m_quantity;
};
