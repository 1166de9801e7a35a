/*
 * Passes false to the base class, which makes text() return the ar half.
 */
#pragma once

#include "l10n/app_localizations.h"

// The Arabic text table.
class AppLocalizationsAr final : public AppLocalizations
{
public:
    AppLocalizationsAr()
        : AppLocalizations(false)
    { }
    QLocale locale() const override { return QLocale(QLocale::Arabic); }
};
