/*
 * Paints a square menu button and opens a drop-down with two actions when clicked. Each action is
 * a static method that starts a detached task, so the work does not depend on the button, which
 * the screen replaces whenever it rebuilds.
 */
#include "views/screens/payment_terminal/payment_terminal_settings_menu.h"

#include "l10n/texts/station_texts.h"
#include "logic/detached_task.h"
#include "views/constants/app_icons.h"
#include "views/screens/kds/kds_drop_down_menu.h"
#include "views/screens/payment_terminal/payment_terminal_logic.h"
#include "views/screens/payment_terminal/phone_design_units.h"

#include <QPainter>

namespace {
constexpr QRgb lightGrey = 0xFFF1F1F1;
constexpr QRgb logoutRed = 0xFFD23030;
constexpr double side = 45;
} // namespace

PaymentTerminalSettingsMenu::PaymentTerminalSettingsMenu(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("terminalMenuButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The menu entries are put together anew at each click. Their handlers capture nothing, so
        // they stay valid if the button is deleted while the menu is open.
        KdsDropDownMenu::open(this,
            {
                {QStringLiteral("terminalMenuSync"), &AppIcons::moreSyncData(),
                    Texts::PaymentTerminal::syncData, std::nullopt, [] { onSync(); }},
                {QStringLiteral("terminalMenuLogout"), &AppIcons::exitShift(), Texts::PaymentTerminal::logout,
                    QColor::fromRgba(logoutRed), [] { onLogout(); }},
            });
    });
}

QSize PaymentTerminalSettingsMenu::sizeHint() const
{
    const int square = PhoneDesignUnits::ri(side);
    return {square, square};
}

void PaymentTerminalSettingsMenu::onSync()
{
    // Static, as is the logout below: the work belongs to no menu.
    startDetached(onSyncDataFromPaymentTerminal(), QStringLiteral("payment terminal data sync"));
}

void PaymentTerminalSettingsMenu::onLogout()
{
    startDetached(logoutFromPaymentTerminal(), QStringLiteral("payment terminal logout"));
}

void PaymentTerminalSettingsMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(lightGrey).darker(100));
    painter.setOpacity(0.25);
    painter.drawRoundedRect(box, PhoneDesignUnits::r(10), PhoneDesignUnits::r(10));
    // Full opacity again, or the bars would be as faint as the quarter-opaque background.
    painter.setOpacity(1);
    // Three white bars.
    QPen pen(Qt::white, std::max(2.0, box.height() * 0.07));
    // In a 45-pixel button the box is 41 high, so the bars are 2.87 thick; the minimum of 2 takes
    // over once the box is under about 29.
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double left = box.left() + box.width() * 0.28;
    const double right = box.right() - box.width() * 0.28;
    // The bars lie 18% of the height above, on and below the centre: at y 15.12, 22.5 and 29.88
    // for a 45-pixel button.
    for (int i = -1; i <= 1; ++i) {
        const double y = box.center().y() + i * box.height() * 0.18;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}
