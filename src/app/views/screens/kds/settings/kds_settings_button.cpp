/*
 * Paints a rounded square button and, on a click, hands the drop-down menu three entries whose
 * callbacks run after openMenu has returned. The sync and logout callbacks carry a guarded pointer
 * to the button, because their tasks are started on its behalf; the settings callback needs no
 * button at all. Logging out goes through a question first, and a no ends the task without any
 * effect.
 */
#include "views/screens/kds/settings/kds_settings_button.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/constants/design_units.h"
#include "views/screens/kds/kds_drop_down_menu.h"
#include "views/screens/kds/settings/kds_settings_logic.h"
#include "views/screens/shift/logout_logic.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr QRgb lightGrey = 0xFFF1F1F1;
constexpr QRgb logoutRed = 0xFFD23030;
constexpr double side = 45;
} // namespace

KDSSettingsButton::KDSSettingsButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("kdsSettingsButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &KDSSettingsButton::openMenu);
}

QSize KDSSettingsButton::sizeHint() const
{
    return {DesignUnits::ri(side), DesignUnits::ri(side)};
}

void KDSSettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(lightGrey));
    painter.drawRoundedRect(box, DesignUnits::r(10), DesignUnits::r(10));
    // The icon takes 55 percent of the height and is centred by stepping back half its side from
    // the middle: a box 40 high gives an icon of 22 that starts 11 left of and 11 above the
    // centre.
    const double icon = box.height() * 0.55;
    AppIcons::kdsSettings().paint(
        painter, QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon));
}

void KDSSettingsButton::openMenu()
{
    // The menu calls its entries later, when this button may be gone.
    const QPointer<KDSSettingsButton> self(this);
    KdsDropDownMenu::open(this,
        {
            {QStringLiteral("kdsMenuSync"), &AppIcons::moreSyncData(), Texts::Kds::syncData, std::nullopt,
                [self] {
                    TaskScope::startFor(self, syncDataForKDS(), QStringLiteral("kitchen display data sync"));
                }},
            {QStringLiteral("kdsMenuSettings"), &AppIcons::moreSettings(), Texts::Kds::settings, std::nullopt,
                [] { openSettingsScreen(); }},
            {QStringLiteral("kdsMenuLogout"), &AppIcons::exitShift(), Texts::Kds::logout,
                QColor::fromRgba(logoutRed),
                [self] {
                    // When the button was deleted while the menu stood open, self is null here and
                    // the logout question is not asked.
                    if (self) {
                        TaskScope::of(self).start(self->onLogout(), QStringLiteral("kitchen display logout"));
                    }
                }},
        });
}

// Uses no member, before or after the wait, so it does not depend on the button outliving the open
// question.
QCoro::Task<> KDSSettingsButton::onLogout()
{
    const bool yes
        = co_await showConfirmAlertDialog(tx(Texts::Kds::confirm), tx(Texts::Kds::signOutQuestion));
    if (yes) {
        co_await logoutAndExit();
    }
}
