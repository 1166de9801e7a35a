#pragma once

#include "l10n/text_pair.h"

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <type_traits>
#include <utility>

class BuildContext;

// The text table of one interface language. The two tables carry no texts of
// their own (the pairs live in l10n/texts/); what matters is which one is
// active: the English form is shown while AppLocalizationsEn is, the Arabic
// form otherwise.
//
// The active language is AppSettingsProvider::currentLocale() (Arabic until a
// saved choice is loaded, and while no registry exists). When it changes the
// root view sets the application's layout direction, so every page mirrors
// live, and sends QEvent::LanguageChange to every widget: a widget shows its
// texts in a retranslate function called from its constructor and from
// changeEvent() on QEvent::LanguageChange.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // The table of the active language.
    static const AppLocalizations &of();
    static const AppLocalizations &of(const BuildContext &context);

    virtual QLocale locale() const = 0;
    bool isEnglish() const { return m_english; }

    QString text(const TextPair &pair) const { return QString::fromUtf8(m_english ? pair.en : pair.ar); }

    // A "%s" text: the form of the active language is chosen first, then each
    // "%s" (and "%d") takes the next argument in turn.
    template<typename... Args> QString format(const TextPair &pair, Args &&...args) const
    {
        return formatChosen(text(pair), {toText(std::forward<Args>(args))...});
    }

protected:
    explicit AppLocalizations(bool english)
        : m_english(english)
    { }

private:
    static QString toText(const QString &value) { return value; }
    static QString toText(const char *value) { return QString::fromUtf8(value); }
    template<typename N> static QString toText(N value) requires std::is_arithmetic_v<N>
    {
        return QString::number(value);
    }
    static QString formatChosen(const QString &chosen, std::initializer_list<QString> args);

    bool m_english;
};

// The table for a locale, by its language code alone ("ar_SA" is Arabic,
// "en_US" English); any other language throws UnsupportedLocaleError
// (l10n/unsupported_locale_error.h) naming the locale.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
const AppLocalizations &lookupAppLocalizations(const QString &localeName);

// The text of the pair in the active language.
inline QString tx(const TextPair &p)
{
    return AppLocalizations::of().text(p);
}
