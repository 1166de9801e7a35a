/*
 * Paints a filled shape with an icon in its middle and runs a stored callback when clicked. Radii
 * and sizes are held in design units and converted at each paint or size query, so a scale change
 * needs only a new layout pass and a repaint. The reading direction is likewise read at paint
 * time.
 */
#include "views/widgets/close_page_button.h"
#include "views/constants/app_icons.h"

#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QRgb closeRed = 0xFFD23030;
constexpr double side = 54;
constexpr double iconSide = 25;
constexpr double topEndRadius = 10;
constexpr double bottomStartRadius = 12;

QPainterPath roundedPath(const QRectF &r, const ClosePageButton::Corners &c)
{
    // The rectangle is already in pixels, while the radii arrive in design units and are converted
    // here.
    const double tl = DesignUnits::r(c.topLeft), tr = DesignUnits::r(c.topRight);
    const double bl = DesignUnits::r(c.bottomLeft), br = DesignUnits::r(c.bottomRight);
    QPainterPath path;
    // The outline runs clockwise from the top left. Qt counts arc angles counterclockwise from
    // three o'clock, hence the sweeps of -90. A corner of radius 0 skips its arc, and the two
    // straight edges meet there.
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) {
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    }
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) {
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    }
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) {
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    }
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) {
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    }
    path.closeSubpath();
    return path;
}
} // namespace

ClosePageButton::ClosePageButton(std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("closePageButton"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a button without a callback ignores the
        // click.
        if (m_onPressed) {
            m_onPressed();
        }
    });
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
}

ClosePageButton::Corners ClosePageButton::cornersFor(Qt::LayoutDirection direction)
{
    Corners c;
    // Right to left, the line ends on the left, so the top end corner is the top left one.
    if (direction == Qt::RightToLeft) {
        c.topLeft = topEndRadius;
        c.bottomRight = bottomStartRadius;
    } else {
        c.topRight = topEndRadius;
        c.bottomLeft = bottomStartRadius;
    }
    return c;
}

QSize ClosePageButton::sizeHint() const
{
    return QSize(DesignUnits::ri(side), DesignUnits::ri(side));
}

void ClosePageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(roundedPath(box, cornersFor(layoutDirection())), QColor::fromRgba(closeRed));
    const double icon = DesignUnits::r(iconSide);
    const QRectF iconRect(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
    AppIcons::close().paint(painter, iconRect, QColor(Qt::white));
}
