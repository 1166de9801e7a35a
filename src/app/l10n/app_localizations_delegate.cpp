/*
 * Answers the root view's locale questions by forwarding to the table lookup and the settings
 * provider. Check isSupported() before load(), which throws UnsupportedLocaleError for other
 * languages.
 */
#include "l10n/app_localizations_delegate.h"

#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations.h"

bool AppLocalizationsDelegate::isSupported(const QLocale &locale)
{
    return locale.language() == QLocale::Arabic || locale.language() == QLocale::English;
}

const AppLocalizations &AppLocalizationsDelegate::load(const QLocale &locale)
{
    return lookupAppLocalizations(locale);
}

const QList<QLocale> &AppLocalizationsDelegate::supportedLocales()
{
    return AppSettingsProvider::supportedLocales();
}
