/*
 * Paints a quantity and an icon on a rounded, translucent badge whose size follows the design
 * scale but not the number. The content is measured at its natural size, and contentScale() works
 * out how far it must shrink to fit; paintEvent() then centres it and draws it through a scaled
 * painter. A new quantity therefore needs only a repaint, while a new design scale also needs a
 * new layout.
 */
#include "views/widgets/stock_label.h"
#include "views/constants/app_icons.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb stockGreen = 0xFF19A03F;
constexpr double backgroundOpacity = 0.22;
constexpr double badgeWidth = 34;
constexpr double badgeHeight = 25;
constexpr double badgeRadius = 4;
constexpr double textSize = 12;
constexpr double iconGap = 2;
constexpr double iconSide = 15;
} // namespace

StockLabel::StockLabel(qint64 quantity, QWidget *parent)
    : QWidget(parent)
    , m_quantity(quantity)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void StockLabel::setQuantity(qint64 quantity)
{
    m_quantity = quantity;
    update();
}

QFont StockLabel::textFont() const
{
    QFont font = AppTextStyle::createTextStyle(textSize);
    font.setBold(true);
    return font;
}

// The width before shrinking: number, gap and icon. Both the scale and the centring rest on it, so
// it must match what paintEvent() draws.
double StockLabel::naturalContentWidth() const
{
    return QFontMetricsF(textFont()).horizontalAdvance(QString::number(m_quantity)) + DesignUnits::w(iconGap)
        + DesignUnits::r(iconSide);
}

double StockLabel::contentScale() const
{
    const double natural = naturalContentWidth();
    const double height = std::max(QFontMetricsF(textFont()).height(), DesignUnits::r(iconSide));
    const QSizeF badge = sizeHint();
    // The tighter direction wins and the content is never enlarged. In a badge of 34 x 25, content
    // of 44 x 18 gives 34 / 44 = 0.77 for the width and 25 / 18 = 1.39 for the height, so the
    // scale is 0.77.
    return std::min({1.0, badge.width() / natural, badge.height() / height});
}

QSize StockLabel::sizeHint() const
{
    return QSize(DesignUnits::wi(badgeWidth), DesignUnits::hi(badgeHeight));
}

void StockLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(QPointF(0, 0), QSizeF(sizeHint()));
    QColor fill = QColor::fromRgba(stockGreen);
    fill.setAlphaF(float(backgroundOpacity));
    QPainterPath path;
    path.addRoundedRect(badge, DesignUnits::r(badgeRadius), DesignUnits::r(badgeRadius));
    painter.fillPath(path, fill);

    const QString text = QString::number(m_quantity);
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const double scale = contentScale();
    const double icon = DesignUnits::r(iconSide);
    const double natural = naturalContentWidth();
    const double contentHeight = std::max(metrics.height(), icon);
    painter.save();
    // Moves the origin to the top left of the shrunken content. This comes before scaling, so the
    // distance is in widget pixels; from here on coordinates are in natural size.
    painter.translate(
        badge.center().x() - natural * scale / 2, badge.center().y() - contentHeight * scale / 2);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(stockGreen));
    const double textWidth = metrics.horizontalAdvance(text);
    // The quantity comes first in the reading direction, the icon after it.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double textX = rtl ? icon + DesignUnits::w(iconGap) : 0;
    // With a number 27 wide, a gap of 2 and an icon of 15, the icon starts at 29; from right to
    // left the icon starts at 0 and the number at 17.
    const double iconX = rtl ? 0 : textWidth + DesignUnits::w(iconGap);
    // Text drawn at a point sits on its baseline, so the ascent is added to the top of the centred
    // line.
    painter.drawText(QPointF(textX, (contentHeight - metrics.height()) / 2 + metrics.ascent()), text);
    const QRectF iconRect(iconX, (contentHeight - icon) / 2, icon, icon);
    AppIcons::stockQuantity().paint(painter, iconRect);
    painter.restore();
}
