/*
 * Wraps a view in a layout without margins and strokes a diagonal across its own area, which Qt
 * paints before the child.
 */
#include "views/widgets/amount_diagonal_cross_line.h"

#include "views/constants/design_units.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr QRgb strokeRed = 0xFFFA0000;
constexpr double strokeWidth = 1.5;
} // namespace

AmountDiagonalCrossLine::AmountDiagonalCrossLine(QWidget *decorated, QWidget *parent)
    : QWidget(parent)
    , m_decorated(decorated)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // As large as the view it decorates, not more.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // Without a view the widget stays an empty area that still paints its stroke.
    if (decorated) {
        layout->addWidget(decorated);
    }
}

// In an area 100 wide and 50 high at the origin the line runs from (100, 10) to (0, 40). The
// painter may be a caller's, so its pen and hints are restored.
void AmountDiagonalCrossLine::paint(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(strokeRed), DesignUnits::r(strokeWidth)));
    painter.drawLine(QPointF(area.right(), area.top() + area.height() * 0.2),
        QPointF(area.left(), area.top() + area.height() * 0.8));
    painter.restore();
}

void AmountDiagonalCrossLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}
