/*
 * Draws a large clickable card by hand: the gradient ground, then icon, rule and label stacked as
 * one vertically centred block. The button base class supplies the clicks, which the constructor
 * forwards to the given callback. Label and icon are kept by reference, so both must outlive the
 * card.
 */
#include "views/screens/home/menu/choice_card.h"

#include "l10n/app_localizations.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// These are design units and have to go through DesignUnits before they are used as pixels.
constexpr double cardWidth = 310;
constexpr double cardHeight = 270;
constexpr double iconSide = 100;
constexpr double gap = 20;
constexpr double ruleInset = 36;
} // namespace

ChoiceCard::ChoiceCard(const QString &objectName, const TextPair &label, const AppImageIcon &icon,
    std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_icon(icon)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    // The callback is invoked without an emptiness test, so it must hold a target.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

QSize ChoiceCard::sizeHint() const
{
    return QSize(DesignUnits::wi(cardWidth), DesignUnits::hi(cardHeight));
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, AppGradients::shiftGradientConfirm(box, layoutDirection()));

    const QFont font = [] {
        QFont f = AppTextStyle::createTextStyle(32);
        f.setWeight(QFont::Medium);
        return f;
    }();
    const double icon = DesignUnits::r(iconSide);
    const double space = DesignUnits::h(gap);
    const double textHeight = QFontMetricsF(font).height();
    // The 1 is the rule's thickness, which is not scaled. At scale 1 with a text 40 high the block
    // is 100 + 20 + 1 + 20 + 40 = 181, so in a card 270 high it starts at (270 - 181) / 2 = 44.5.
    const double total = icon + space + 1 + space + textHeight;
    double y = (box.height() - total) / 2;
    m_icon.paint(painter, QRectF((box.width() - icon) / 2, y, icon, icon));
    y += icon + space;
    painter.fillRect(QRectF(DesignUnits::w(ruleInset), y, box.width() - 2 * DesignUnits::w(ruleInset), 1),
        QColor(0xE0, 0xE0, 0xE0));
    y += 1 + space;
    painter.setFont(font);
    painter.setPen(QColor(0xFF373873));
    painter.drawText(QRectF(0, y, box.width(), textHeight), Qt::AlignCenter, tx(m_label));
}
