/*
 * Shows an icon and a bold text, centred side by side, on a coloured box with a soft shadow. The
 * box does not set its own width: preferredWidth() reports what the content needs. Everything that
 * depends on the design scale is set in applySizes(), which runs at construction and on each scale
 * change, while paintEvent() looks up the corner radius as it draws.
 */
#include "views/widgets/toast/alert_box.h"

#include "views/constants/app_text_style.h"
#include "views/constants/cached_drop_shadow_effect.h"
#include "views/constants/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double alertHeight = 64;
constexpr double alertMinimumWidth = 387;
constexpr double innerPadding = 15;
constexpr double iconGap = 12;
constexpr double cornerRadius = 8;
} // namespace

AlertBox::AlertBox(
    const QColor &background, QWidget *icon, const QString &text, const QColor &textColor, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_icon(icon)
    , m_label(new QLabel(text, this))
    , m_row(new QHBoxLayout(this))
{
    // Mouse events pass through the box to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("alertText"));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(palette);
    m_row->addStretch(1);
    // Adding the icon to the layout also makes it a child of the box, which then deletes it.
    m_row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_row->addWidget(m_label, 0, Qt::AlignVCenter);
    m_row->addStretch(1);

    auto *shadow = new CachedDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 26));
    setGraphicsEffect(shadow);

    // Has to come after the shadow is installed, because applySizes() finds it through
    // graphicsEffect() to set its offset and blur.
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &AlertBox::applySizes);
}

QString AlertBox::text() const
{
    return m_label->text();
}

void AlertBox::setBottomCornersRounded(bool rounded)
{
    if (m_bottomRounded != rounded) {
        m_bottomRounded = rounded;
        update();
    }
}

int AlertBox::preferredWidth() const
{
    const int content = m_icon->sizeHint().width() + DesignUnits::wi(iconGap) + m_label->sizeHint().width()
        + 2 * DesignUnits::wi(innerPadding);
    // With an icon of 24 and a text of 200 at scale 1, the content needs 24 + 12 + 200 + 30 = 266,
    // so the minimum of 387 applies; a text of 400 needs 466 and gets it.
    return std::max(content, DesignUnits::wi(alertMinimumWidth));
}

void AlertBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A radius of 0 shrinks both arcs below to nothing and leaves a plain rectangle.
    const double radius = m_bottomRounded ? DesignUnits::r(cornerRadius) : 0.0;
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
    // Angles start at three o'clock and negative sweeps run clockwise, so this arc leads from the
    // right side to the bottom edge and the next one from the bottom edge to the left side.
    path.arcTo(QRectF(box.right() - 2 * radius, box.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(box.left() + radius, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.closeSubpath();
    painter.fillPath(path, m_background);
}

void AlertBox::applySizes()
{
    QFont font = AppTextStyle::textStyle24();
    font.setWeight(QFont::Bold);
    m_label->setFont(font);
    m_row->setContentsMargins(DesignUnits::wi(innerPadding), 0, DesignUnits::wi(innerPadding), 0);
    m_row->setSpacing(DesignUnits::wi(iconGap));
    setFixedHeight(DesignUnits::hi(alertHeight));
    // The cast gives null for any other kind of effect, and the shadow sizes are then skipped.
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect())) {
        shadow->setOffset(0, DesignUnits::h(4));
        shadow->setBlurRadius(DesignUnits::r(10));
    }
}
