#pragma once

#include <QWidget>

class QPainter;

// The red stroke over a previous price: one straight line, 1.5 wide, from the
// right edge at 20 % of the height to the left edge at 80 %, drawn under the
// view it decorates (the decorated view is this widget's child).
class AmountDiagonalCrossLine : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of the decorated view (may be none).
    explicit AmountDiagonalCrossLine(QWidget *decorated, QWidget *parent = nullptr);

    QWidget *decorated() const { return m_decorated; }

    // The stroke for an area, for views that paint themselves.
    static void paint(QPainter &painter, const QRectF &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_decorated;
};
