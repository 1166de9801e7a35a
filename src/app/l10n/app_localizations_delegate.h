#pragma once

#include <QLocale>

class AppLocalizations;

// How the root view learns which languages the program speaks: Arabic and
// English, matched on the language code alone. The tables never change, so
// they never need reloading.
class AppLocalizationsDelegate
{
public:
    static bool isSupported(const QLocale &locale);
    static const AppLocalizations &load(const QLocale &locale);
    static bool shouldReload() { return false; }
    // Arabic then English.
    static const QList<QLocale> &supportedLocales();
};
