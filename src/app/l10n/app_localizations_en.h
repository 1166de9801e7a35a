/*
 * Passes true to the base class, which makes text() return the en half.
 */
#pragma once

#include "l10n/app_localizations.h"

// The English text table.
class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn()
        : AppLocalizations(true)
    { }
    QLocale locale() const override { return QLocale(QLocale::English); }
};
