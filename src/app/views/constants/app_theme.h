#pragma once

#include <QSize>
#include <QString>

class QPushButton;

// The application's look: the brand colour scheme, Tajawal as the
// application font (the size-14 style, following the window's width) and the
// default raised button.
class AppTheme
{
public:
    // Loads the bundled fonts and sets the application palette and font;
    // later calls do nothing.
    static void install();

    // The default raised button: flat, 350 x 45 units, brand background,
    // corners of radius 5 font units.
    static QSize defaultButtonSize();
    static QString defaultButtonStyleSheet();
    // Gives `button` that look and keeps it at the window's scale.
    static void applyDefaultButton(QPushButton *button);
};
