/*
 * Converts design measurements to pixels and applies the display's font and colours. Widths scale
 * by the window's width over the design's width, heights likewise by height, and the design size
 * depends on whether the layout is a phone's. Nothing is cached, so a widget sized earlier keeps
 * its old pixels until its owner computes them again.
 */
#include "views/screens/client_side/client_side_theme.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/text_pair.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/design_units.h"
#include "views/root/app_main.h"

#include <QPushButton>

#include <cmath>

namespace {
QSizeF designSize()
{
    if (ClientSideTheme::isPhone()) {
        return QSizeF(appPhoneDesignSize);
    }
    return QSizeF(DesignUnits::designWidth, DesignUnits::designHeight);
}
} // namespace

bool ClientSideTheme::isPhone()
{
    // Without a build context or a settings provider the answer is false, so the tablet design
    // size applies.
    if (!AppNavigationHandler::hasBuildContext()) {
        return false;
    }
    const auto *settings = MainApiController::findService<AppSettingsProvider>();
    return settings && settings->deviceType() == DeviceMobileType::phone;
}

double ClientSideTheme::w(double x)
{
    // In a 1700 pixel wide window on the 1133 unit tablet design, w(400) gives about 600.2 and
    // wi(400) gives 600.
    return x * DesignUnits::instance().windowSize().width() / designSize().width();
}

double ClientSideTheme::h(double y)
{
    return y * DesignUnits::instance().windowSize().height() / designSize().height();
}

double ClientSideTheme::sp(double f)
{
    // Text follows the width alone, so a taller window does not enlarge it.
    return w(f);
}

int ClientSideTheme::wi(double x)
{
    return int(std::lround(w(x)));
}

int ClientSideTheme::hi(double y)
{
    return int(std::lround(h(y)));
}

int ClientSideTheme::spi(double f)
{
    return int(std::lround(sp(f)));
}

QFont ClientSideTheme::font(double size, QFont::Weight weight)
{
    QFont font = AppFontsFamilies::vazirmatn();
    // Qt needs a positive pixel size: in a 40 pixel wide tablet-layout window, size 11 would round
    // to 0 and is raised to 1.
    font.setPixelSize(std::max(1, spi(size)));
    font.setWeight(weight);
    return font;
}

void ClientSideTheme::styleButton(QPushButton *button, QColor background, double radius)
{
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font(13, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                         " border-radius: %2px; padding: 0 %3px; }"
                                         "QPushButton:disabled { background-color: %4; }")
                              .arg(background.name(QColor::HexArgb))
                              .arg(int(std::lround(w(radius))))
                              .arg(wi(8))
                              .arg(background.lighter(140).name(QColor::HexArgb)));
}

void ClientSideTheme::setTextColor(QWidget *widget, const QColor &color)
{
    // Works on a copy of the palette, so the other roles stay; labels, buttons and text inputs
    // each take their text colour from a different role.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

QString ClientSideTheme::arabic(const TextPair &pair)
{
    return QString::fromUtf8(pair.ar);
}
