/*
 * Draws one digit box in two steps, first the background chosen by the error state, then the text
 * that shownText returns, centred on top.
 */
#include "views/screens/login/password_box.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QRgb plainColor = 0xFFF5F5F5;
constexpr QRgb errorColor = 0xFFFFE1E1;
constexpr QRgb digitColor = 0xFF373873;
constexpr double radius = 10;
constexpr double digitSize = 28;
} // namespace

QString PasswordBox::shownText() const
{
    // Tests whether a digit is present, not its value, so a 0 is shown as "0". An empty box stays
    // blank even with hide set, so the stars tell how many digits are in.
    if (!digit) {
        return {};
    }
    return hide ? QStringLiteral("*") : QString::number(*digit);
}

void PasswordBox::paint(QPainter &painter, const QRectF &box) const
{
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.fillPath(path, QColor::fromRgba(showError ? errorColor : plainColor));
    const QString text = shownText();
    // The background is already painted, so an empty box still shows.
    if (text.isEmpty()) {
        return;
    }
    QFont font = AppTextStyle::createTextStyle(digitSize);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(digitColor));
    painter.drawText(box, Qt::AlignCenter, text);
}
