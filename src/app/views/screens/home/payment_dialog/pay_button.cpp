/*
 * Paints a filled, rounded button with a centred caption and forwards its clicks to a stored
 * callback. The colour is a changeable part of the state, so an owner can restyle the button in
 * place while its callback stays connected.
 */
#include "views/screens/home/payment_dialog/pay_button.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QPainterPath>

namespace PaymentDialogParts {

namespace {
constexpr double buttonHeight = 64;
constexpr double radius = 12;
} // namespace

PayButton::PayButton(
    std::function<void()> onPressed, const QString &label, std::optional<QColor> color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color.value_or(AppColors::brand()))
{
    setText(label);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The colour is mirrored as #AARRGGBB text in a dynamic property, which setColor() has to keep
    // equal to m_color.
    setProperty("color", m_color.name(QColor::HexArgb));
    setFixedHeight(DesignUnits::hi(buttonHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        // An empty callback is allowed and makes the click do nothing.
        if (onPressed) {
            onPressed();
        }
    });
}

void PayButton::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    setProperty("color", m_color.name(QColor::HexArgb));
    update();
}

QSize PayButton::sizeHint() const
{
    return QSize(DesignUnits::wi(200), DesignUnits::hi(buttonHeight));
}

void PayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(radius), DesignUnits::r(radius));
    // darker(115) divides the colour's HSV value by 1.15 while the button is pressed, so a value
    // of 230 is drawn as 200.
    painter.fillPath(path, isDown() ? m_color.darker(115) : m_color);
    QFont font = AppTextStyle::textStyle20();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(AppColors::white());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace PaymentDialogParts
