/*
 * Sets the application-wide palette and font once, and styles default buttons. Sizes come from
 * DesignUnits at the moment of the call, so both the font and each styled button are connected to
 * its changed signal and set again when the scale moves.
 */
#include "views/constants/app_theme.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>

namespace {
bool installed = false;

void applyApplicationFont()
{
    QApplication::setFont(AppTextStyle::textStyle14());
}
} // namespace

// Needs an existing QApplication, which also serves as the context of the connection below.
void AppTheme::install()
{
    if (installed) {
        return;
    }
    installed = true;
    // Loaded before the first text style is applied further down.
    AppFontsFamilies::loadBundledFonts();

    // Starting from the current palette keeps the roles not set here.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, AppColors::white());
    palette.setColor(QPalette::Base, AppColors::white());
    palette.setColor(QPalette::WindowText, AppColors::black());
    palette.setColor(QPalette::Text, AppColors::black());
    palette.setColor(QPalette::ButtonText, AppColors::black());
    palette.setColor(QPalette::Highlight, AppColors::brand());
    palette.setColor(QPalette::HighlightedText, AppColors::white());
    palette.setColor(QPalette::Link, AppColors::brand());
    QApplication::setPalette(palette);

    applyApplicationFont();
    QObject::connect(&DesignUnits::instance(), &DesignUnits::changed, qApp, &applyApplicationFont);
}

QSize AppTheme::defaultButtonSize()
{
    return QSize(DesignUnits::wi(350), DesignUnits::hi(45));
}

QString AppTheme::defaultButtonStyleSheet()
{
    // At a scale of 1 the radius is written "5.0px".
    return QStringLiteral(
        "QPushButton { background-color: %1; color: white; border: none; border-radius: %2px; }"
        "QPushButton:disabled { background-color: %3; }")
        .arg(AppColors::brand().name())
        .arg(DesignUnits::sp(5), 0, 'f', 1)
        .arg(AppColors::grey().name());
}

void AppTheme::applyDefaultButton(QPushButton *button)
{
    const auto apply = [button] {
        button->setFixedSize(defaultButtonSize());
        button->setStyleSheet(defaultButtonStyleSheet());
        button->setFont(AppTextStyle::textStyle16());
    };
    apply();
    // With the button as context, the connection ends when the button is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(&DesignUnits::instance(), &DesignUnits::changed, button, apply);
}
