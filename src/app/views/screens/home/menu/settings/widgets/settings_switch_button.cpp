/*
 * Holds the on/off state in m_value instead of the checked state of QAbstractButton. A click
 * reaches onTap, which flips the value, asks for a repaint and reports the new value, and
 * paintEvent derives the track colour and knob position from it.
 */
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"

#include "views/constants/app_colors.h"
#include "views/constants/design_units.h"

#include <QPainter>

SettingsSwitchButton::SettingsSwitchButton(
    bool enabled, bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QAbstractButton(parent)
    , m_enabled(enabled)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &SettingsSwitchButton::onTap);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { setFixedSize(sizeHint()); });
}

QSize SettingsSwitchButton::sizeHint() const
{
    return {DesignUnits::wi(60), DesignUnits::hi(32)};
}

void SettingsSwitchButton::onTap()
{
    // Being disabled is a flag of this class, not Qt's own state, so the click still arrives and
    // has to be dropped here.
    if (!m_enabled) {
        return;
    }
    m_value = !m_value;
    update();
    if (m_onChanged) {
        // The callback may rebuild the page holding this switch.
        auto callback = m_onChanged;
        callback(m_value);
    }
}

void SettingsSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 60 x 32 the track is 58 x 30 with a radius of 15, giving half-round ends, and the knob is
    // 24 across with a gap of 3 around it.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_value ? AppColors::brand() : QColor(0xFFD9D9D9));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 6;
    // The knob sits at the end side when on; the end side mirrors in Arabic.
    const bool atRight = m_value == (layoutDirection() == Qt::LeftToRight);
    // An on switch in left-to-right and an off switch in right-to-left both put the knob at the
    // right. At 60 wide, x is 32 there and 4 at the left.
    const double x = atRight ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}
