/*
 * Paints a blurred piece of the page's background picture, clipped to rounded corners and tinted.
 * The blur comes from the image asset, not from the widgets really behind the panel, and is kept
 * until the panel's place or size or the window's size changes.
 */
#include "views/screens/client_side/frosted_panel.h"

#include "views/constants/app_images.h"
#include "views/screens/client_side/client_side_theme.h"

#include <QPainter>
#include <QPainterPath>

FrostedPanel::FrostedPanel(double radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

void FrostedPanel::paintEvent(QPaintEvent *)
{
    QWidget *page = window();
    const QRect onPage(mapTo(page, QPoint(0, 0)), size());
    // Not a real area but a cache key: the panel's position joined with the window's size.
    const QRect key(onPage.topLeft(), QSize(page->width(), page->height()));
    if (m_blurredFor != key || m_blurred.size() != size()) {
        // The page's picture under this panel, shrunk and drawn large again:
        // a cheap blur that costs nothing per frame.
        const QPixmap background
            = AppImages::quovaBackground().pixmap(page->size(), std::nullopt, Qt::IgnoreAspectRatio);
        const QPixmap under = background.copy(onPage);
        // A 480 x 240 panel shrinks to 20 x 10 pixels; the minimum of 1 keeps panels thinner than
        // 24 pixels from an empty size.
        const QSize small(std::max(1, under.width() / 24), std::max(1, under.height() / 24));
        m_blurred = under.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_blurredFor = key;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const double radius = ClientSideTheme::w(m_radius);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(shape);
    painter.drawPixmap(0, 0, m_blurred);
    // White at 120 of 255 lightens the picture by nearly half before the fainter accent goes on
    // top.
    painter.fillRect(rect(), QColor(255, 255, 255, 120));
    painter.fillRect(rect(), ClientSideTheme::frost());
}
