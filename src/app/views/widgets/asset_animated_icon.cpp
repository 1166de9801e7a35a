/*
 * Turns a tinted logo endlessly: a looping animation writes the angle and asks for a repaint, and
 * paintEvent() draws the logo rotated by it. The animation starts in the constructor, with the
 * period read once at that moment.
 */
#include "views/widgets/asset_animated_icon.h"
#include "views/constants/app_images.h"

#include "logic/named_periods.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr QRgb logoPurple = 0xFF510C76;
constexpr double side = 70;
} // namespace

std::chrono::milliseconds AssetAnimatedIcon::turnPeriod()
{
    return NamedPeriods::get(QStringLiteral("assetAnimatedIconTurn"), standardTurn);
}

AssetAnimatedIcon::AssetAnimatedIcon(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("assetAnimatedIcon"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // -360 and 0 degrees look the same, so the jump back at the start of each loop cannot be seen.
    m_animation->setStartValue(-360.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(int(turnPeriod().count()));
    // This curve swings past its end value before settling, so the angle is briefly above 0.
    m_animation->setEasingCurve(QEasingCurve::OutElastic);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
    // The size policy is fixed, so the hint is the size and the layout must ask for it again when
    // the scale changes.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { updateGeometry(); });
    m_animation->start();
}

bool AssetAnimatedIcon::isTurning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize AssetAnimatedIcon::sizeHint() const
{
    return QSize(DesignUnits::ri(side), DesignUnits::ri(side));
}

void AssetAnimatedIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    // Moves the origin to the centre for the rotation and back again; otherwise the logo would
    // swing around the top left corner.
    painter.translate(box.center());
    painter.rotate(m_angle);
    painter.translate(-box.center());
    AppImages::quovaLogoWhite().paint(painter, box, QColor::fromRgba(logoPurple));
}
