/*
 * Picks the active text table and fills placeholders. of() follows the settings and falls back to
 * Arabic at each step where they cannot be reached, while both lookupAppLocalizations() overloads
 * go through forLanguageCode(), which throws for an unsupported language. Both routes return
 * references to the same two constant tables, so callers neither own nor free them.
 */
#include "l10n/app_localizations.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations_ar.h"
#include "l10n/app_localizations_en.h"
#include "l10n/unsupported_locale_error.h"

#include <QRegularExpression>

namespace {
const AppLocalizationsAr arabicTable;
const AppLocalizationsEn englishTable;

const AppLocalizations &forLanguageCode(const QString &code, const QString &localeName)
{
    if (code == QLatin1String("ar")) {
        return arabicTable;
    }
    if (code == QLatin1String("en")) {
        return englishTable;
    }
    throw UnsupportedLocaleError(QStringLiteral("AppLocalizations failed to load unsupported locale \"%1\": "
                                                "only Arabic (ar) and English (en) are supported")
                                     .arg(localeName)
                                     .toStdString());
}

// Nothing is rejected here: a current locale other than English gets the Arabic table.
const AppLocalizations &forSettings(const AppSettingsProvider &settings)
{
    if (settings.currentLocale().language() == QLocale::English) {
        return englishTable;
    }
    return arabicTable;
}
} // namespace

const AppLocalizations &AppLocalizations::of()
{
    // Before the registry exists (and in tools without one) the program
    // speaks its default language.
    if (!AppNavigationHandler::hasBuildContext()) {
        return arabicTable;
    }
    return of(AppNavigationHandler::getBuildContext());
}

const AppLocalizations &AppLocalizations::of(const BuildContext &context)
{
    // A registry can exist before the settings provider is registered in it, so this is checked
    // before read().
    if (!context.registry().isRegistered<AppSettingsProvider>()) {
        return arabicTable;
    }
    return forSettings(context.read<AppSettingsProvider>());
}

// Scans once from left to right: "%d%% of %s" with "5" and "x" gives "5% of x". A '%' at the end
// or before another character is copied, and surplus arguments are ignored.
QString AppLocalizations::formatChosen(const QString &chosen, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(chosen.size());
    auto next = args.begin();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const QChar c = chosen.at(i);
        if (c == QLatin1Char('%') && i + 1 < chosen.size()) {
            const QChar spec = chosen.at(i + 1);
            if (spec == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (spec == QLatin1Char('s') || spec == QLatin1Char('d')) {
                // A placeholder with no argument left stays as written.
                if (next != args.end()) {
                    // The argument goes straight to the output and is not scanned again, so a "%s"
                    // inside it stays literal.
                    out += *next++;
                } else {
                    out += c;
                    out += spec;
                }
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    return forLanguageCode(QLocale::languageToCode(locale.language()), locale.bcp47Name());
}

const AppLocalizations &lookupAppLocalizations(const QString &localeName)
{
    // The language code is what comes before any country or script part.
    const qsizetype cut = localeName.indexOf(QRegularExpression(QStringLiteral("[_\\-.@]")));
    // "ar_SA" is cut at 2 and gives "ar"; "EN" has no separator, so the whole name is lowercased
    // to "en".
    const QString code = (cut < 0 ? localeName : localeName.left(cut)).toLower();
    return forLanguageCode(code, localeName);
}
