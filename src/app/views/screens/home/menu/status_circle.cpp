/*
 * Paints two concentric circles in one colour and asks for a fixed size that follows the design
 * units; a change of units asks the layout for the new size as well as a repaint.
 */
#include "views/screens/home/menu/status_circle.h"

#include "views/constants/design_units.h"

#include <QPainter>

namespace {
constexpr double outerSide = 18;
constexpr double innerSide = 7.2;
constexpr double haloOpacity = 0.2;
} // namespace

StatusCircle::StatusCircle(QColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void StatusCircle::setColor(QColor color)
{
    m_color = color;
    update();
}

QSize StatusCircle::sizeHint() const
{
    return QSize(DesignUnits::ri(outerSide), DesignUnits::ri(outerSide));
}

void StatusCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    QColor halo = m_color;
    // The alpha of the colour is replaced, not multiplied, so the halo has the same opacity for a
    // translucent colour.
    halo.setAlphaF(float(haloOpacity));
    // Radii are half the sides: 9 and 3.6 at a scale of 1.
    const double outer = DesignUnits::r(outerSide) / 2;
    const double inner = DesignUnits::r(innerSide) / 2;
    painter.setBrush(halo);
    painter.drawEllipse(centre, outer, outer);
    painter.setBrush(m_color);
    painter.drawEllipse(centre, inner, inner);
}
