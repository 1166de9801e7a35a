#pragma once

#include <QFont>
#include <QString>

// The four font families of the interface, all built into the program (never
// the system's, never downloaded). Each getter gives a font carrying only its
// family; the themes are the application fonts of the two looks.
class AppFontsFamilies
{
public:
    // Registers the bundled faces once; later calls do nothing. A face that
    // cannot be loaded is reported once and its family falls back to the
    // toolkit's default font.
    static void loadBundledFonts();

    static QFont tajawal();
    static QFont vazirmatn();
    static QFont inter();
    static QFont poppins();

    // The family names as registered ("Tajawal", ...); empty when none of
    // the family's faces could be loaded.
    static QString tajawalFamily();
    static QString vazirmatnFamily();
    static QString interFamily();
    static QString poppinsFamily();

    // The application font of the main look, and of the customer display.
    static QFont tajawalTheme();
    static QFont vazirmatnTheme();
};
