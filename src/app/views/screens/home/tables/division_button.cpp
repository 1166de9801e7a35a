/*
 * Paints a section button whose look follows three stored values: name, selection and crowding
 * level. setState() turns the table counts into a level and asks for a repaint when one of the
 * three differs; paintEvent() then draws the background, the strip and the name from them. Texts
 * and sizes are looked up while painting, so a change of language, direction or design units needs
 * no stored state to be renewed.
 */
#include "views/screens/home/tables/division_button.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/tables_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/tables/tables_logic.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Lengths in design units, scaled through DesignUnits wherever they are used.
constexpr double buttonWidth = 230;
constexpr double buttonHeight = 64;
constexpr double strip = 26;
constexpr double radius = 10;
const QColor crowdedRed(0xE5, 0x39, 0x35);
const QColor lessCrowdedAmber(0xF5, 0xA6, 0x23);
const QColor notCrowdedGreen(0x2E, 0x9E, 0x4F);
const QColor idleGrey(0xEE, 0xEE, 0xEE);

// The last level leaves the switch and returns below it, so each path returns a value without a
// default label that would hide a newly added level from the compiler's warnings.
QColor colourOf(TableCrowding level)
{
    switch (level) {
    case TableCrowding::crowded: return crowdedRed;
    case TableCrowding::lessCrowded: return lessCrowdedAmber;
    case TableCrowding::notCrowded: break;
    }
    return notCrowdedGreen;
}

const TextPair &textOf(TableCrowding level)
{
    switch (level) {
    case TableCrowding::crowded: return Texts::Tables::crowded;
    case TableCrowding::lessCrowded: return Texts::Tables::lessCrowded;
    case TableCrowding::notCrowded: break;
    }
    return Texts::Tables::notCrowded;
}
} // namespace

DivisionButton::DivisionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size hint depends on the units, so the layout has to ask for it again before the repaint
    // fits.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void DivisionButton::setState(
    const QString &name, bool isSelected, qsizetype tablesCount, qsizetype occupiedCount)
{
    // The level is compared, not the counts: one more occupied table that leaves the level
    // unchanged causes no repaint. An empty level means no strip.
    const std::optional<TableCrowding> crowding = tableCrowding(occupiedCount, tablesCount);
    if (name == m_name && isSelected == m_selected && crowding == m_crowding) {
        return;
    }
    m_name = name;
    m_selected = isSelected;
    m_crowding = crowding;
    setAccessibleName(name);
    update();
}

QString DivisionButton::badgeText() const
{
    return m_crowding ? tx(textOf(*m_crowding)) : QString();
}

QSize DivisionButton::sizeHint() const
{
    return QSize(DesignUnits::wi(buttonWidth), DesignUnits::hi(buttonHeight));
}

void DivisionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void DivisionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the antialiased edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = DesignUnits::r(radius);
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter.fillPath(shape, m_selected ? AppColors::brand() : idleGrey);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QRectF textBox = box.adjusted(DesignUnits::w(8), 0, -DesignUnits::w(8), 0);
    if (m_crowding) {
        // With a scale of one the box runs from 0.5 to 229.5, so in left-to-right the band covers
        // 203.5 to 229.5 and the name must end at 199.5.
        const double stripWidth = DesignUnits::w(strip);
        const QRectF band = rightToLeft
            ? QRectF(box.left(), box.top(), stripWidth, box.height())
            : QRectF(box.right() - stripWidth, box.top(), stripWidth, box.height());
        painter.save();
        // The band is a plain rectangle; the clip gives its outer corners the button's rounding.
        painter.setClipPath(shape);
        painter.fillRect(band, colourOf(*m_crowding));
        painter.restore();
        if (rightToLeft) {
            textBox.setLeft(band.right() + DesignUnits::w(4));
        } else {
            textBox.setRight(band.left() - DesignUnits::w(4));
        }
        painter.save();
        // The origin moves to the band's centre before turning, so the text rectangle is centred
        // on zero and has the band's width and height swapped.
        painter.translate(band.center());
        painter.rotate(rightToLeft ? -90 : 90);
        QFont font = AppTextStyle::createTextStyle(10);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(AppColors::white());
        const QRectF turned(-band.height() / 2, -band.width() / 2, band.height(), band.width());
        painter.drawText(turned, Qt::AlignCenter, badgeText());
        painter.restore();
    }
    QFont font = AppTextStyle::createTextStyle(16);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(m_selected ? AppColors::white() : AppColors::black());
    // Elided to the room left beside the strip, so a long name can't run into it.
    const QString shown = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, int(textBox.width()));
    painter.drawText(textBox, Qt::AlignCenter, shown);
}
