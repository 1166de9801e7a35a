/*
 * Paints a round check badge from vector shapes, with everything derived from one side length.
 * That side is the smallest of the requested size and the widget's real width and height, so a
 * squeezed widget shrinks the drawing instead of clipping it.
 */
#include "views/widgets/check_done_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb doneGreen = 0xFF3CBF59;
} // namespace

CheckDoneIcon::CheckDoneIcon(double size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CheckDoneIcon::setIconSize(double size)
{
    m_size = size;
    // The fixed size policy takes its size from sizeHint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize CheckDoneIcon::sizeHint() const
{
    // Rounded up so that a fractional size still fits: 24.5 asks for 25 pixels.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void CheckDoneIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min({m_size, double(width()), double(height())});
    const QRectF circle(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const double border = std::max(1.0, side / 40);
    painter.setPen(QPen(Qt::white, border));
    painter.setBrush(QColor::fromRgba(doneGreen));
    // A pen is centred on its outline, so the circle shrinks by half the border to keep the stroke
    // inside: side 80 gives border 2 and inset 1.
    painter.drawEllipse(circle.adjusted(border / 2, border / 2, -border / 2, -border / 2));

    // A check mark inside a square of half the size.
    const double half = side / 2;
    const QRectF mark(circle.center().x() - half / 2, circle.center().y() - half / 2, half, half);
    QPainterPath check;
    check.moveTo(mark.left() + mark.width() * 0.12, mark.top() + mark.height() * 0.52);
    check.lineTo(mark.left() + mark.width() * 0.40, mark.top() + mark.height() * 0.80);
    check.lineTo(mark.left() + mark.width() * 0.90, mark.top() + mark.height() * 0.22);
    QPen pen(Qt::white, std::max(1.5, half * 0.14));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}
