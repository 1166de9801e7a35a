/*
 * Draws a selectable tile by hand and turns its clicks into a stored callback. The selected state
 * is held in a member for painting and mirrored in the dynamic property "selected"; a click does
 * not change it, so the owner has to call setSelected() afterwards. Painting goes from background
 * to icon to label, and the label takes the room the icon leaves.
 */
#include "views/screens/home/payment_dialog/method_box.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>

#include <QPainterPath>
#include <algorithm>

namespace PaymentDialogParts {

namespace {
constexpr double tileWidth = 151;
constexpr double tileHeight = 108;
constexpr double iconSide = 40;
constexpr double radius = 10;
const QColor selectedBackground = QColor::fromRgba(0xFFEBEBEB);
const QColor labelGrey = QColor::fromRgba(0xFF6B6B6B);
} // namespace

MethodBox::MethodBox(bool isSelected, std::optional<QString> label, std::function<void()> onPressed,
    std::optional<AppImageIcon> icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_isSelected(isSelected)
    , m_icon(std::move(icon))
{
    // A missing label becomes a single space, so painting goes on with a text that measures and
    // draws like others.
    setText(label.value_or(QStringLiteral(" ")));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", isSelected);
    setFixedSize(sizeHint());
    // The callback moves into the lambda and lives as long as the connection; an empty one makes
    // the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            onPressed();
        }
    });
}

void MethodBox::setSelected(bool selected)
{
    if (selected == m_isSelected) {
        return;
    }
    m_isSelected = selected;
    setProperty("selected", selected);
    update();
}

QSize MethodBox::sizeHint() const
{
    return QSize(DesignUnits::wi(tileWidth), DesignUnits::hi(tileHeight));
}

void MethodBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.fillPath(path, m_isSelected ? selectedBackground : AppColors::white());
    if (isDown()) {
        // A translucent black layer darkens the tile while it is pressed, whichever background
        // lies below.
        painter.fillPath(path, QColor(0, 0, 0, 16));
    }

    const double pad = DesignUnits::w(8);
    double textTop = box.top() + pad;
    if (m_icon) {
        const double side = DesignUnits::r(iconSide);
        const QRectF iconBox(box.center().x() - side / 2, box.top() + DesignUnits::h(18), side, side);
        m_icon->paint(painter, iconBox);
        textTop = iconBox.bottom() + DesignUnits::h(8);
    }
    const QRectF textBox(box.left() + pad, textTop, box.width() - 2 * pad, box.bottom() - textTop - pad);
    QFont font = AppTextStyle::textStyle15();
    font.setBold(m_isSelected);
    // Shrink the label until it fits on one line.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text()) > textBox.width()) {
        // The cast to int makes each step at least one pixel smaller above 6, so the loop ends: 15
        // goes to 13, 11, 9, 8, 7 and 6. At 6 it stops even if the label is still too wide.
        font.setPixelSize(std::max(6, int(font.pixelSize() * 0.9)));
    }
    painter.setFont(font);
    painter.setPen(m_isSelected ? AppColors::brand() : labelGrey);
    painter.drawText(textBox, Qt::AlignCenter, text());
}

} // namespace PaymentDialogParts
