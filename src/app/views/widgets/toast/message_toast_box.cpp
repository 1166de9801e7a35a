/*
 * Renders one AppToast look as a fixed-size box: the constructor copies the text, font and colours
 * into a label, and paintEvent() draws the background behind it. The shadow is a graphics effect
 * on the box itself and falls outside its rectangle, so the parent has to leave room around it.
 */
#include "views/widgets/toast/message_toast_box.h"

#include "common_functionality_framework/app_toast.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double boxWidth = 350;
constexpr double boxHeight = 50;
constexpr double cornerRadius = 25;
constexpr QRgb defaultShadow = 0x40FFD375;
} // namespace

MessageToastBox::MessageToastBox(const AppToast &look, QWidget *parent)
    : QWidget(parent)
    , m_background(look.background)
    , m_label(new QLabel(look.text, this))
{
    setObjectName(QStringLiteral("messageToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size is final from here on; the toast code reads it to size the container before
    // anything is laid out.
    setFixedSize(DesignUnits::wi(boxWidth), DesignUnits::hi(boxHeight));

    m_label->setObjectName(QStringLiteral("toastText"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = AppTextStyle::createTextStyle(look.textSize);
    font.setWeight(static_cast<QFont::Weight>(look.fontWeight));
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, look.textColor);
    m_label->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);

    // A look without a shadow of its own gets the default one: 8 design units down with a blur
    // radius of 24.
    const AppToast::Shadow shadow
        = look.shadow.value_or(AppToast::Shadow {QColor::fromRgba(defaultShadow), QPointF(0, 8), 24});
    auto *effect = new QGraphicsDropShadowEffect(this);
    effect->setColor(shadow.color);
    effect->setOffset(DesignUnits::w(shadow.offset.x()), DesignUnits::h(shadow.offset.y()));
    effect->setBlurRadius(DesignUnits::r(shadow.blurRadius));
    setGraphicsEffect(effect);
}

QString MessageToastBox::text() const
{
    return m_label->text();
}

void MessageToastBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    // Half the height is the largest radius that makes sense. If scaling gives a radius of 25 but
    // a height of 40, 20 is used and the ends stay half circles.
    const double radius = std::min(DesignUnits::r(cornerRadius), height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
