#include "views/screens/home/menu/confirm_gradient_box.h"

#include "views/constants/app_gradients.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

ConfirmGradientBox::ConfirmGradientBox(double radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

void ConfirmGradientBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(m_radius), DesignUnits::r(m_radius));
    painter.fillPath(path, AppGradients::shiftGradientConfirm(box, layoutDirection()));
}
