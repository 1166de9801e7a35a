/*
 * Maps digits one character at a time; both text functions end in mapCharacter, whose range test
 * alone decides what changes.
 */
#include "common_functionality_framework/form_fields/arabic_to_english_number_formatter.h"

namespace {
constexpr char16_t arabicIndicZero = 0x0660;
constexpr char16_t arabicIndicNine = 0x0669;
} // namespace

QChar ArabicToEnglishNumberFormatter::mapCharacter(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= arabicIndicZero && code <= arabicIndicNine) {
        // The distance from the Arabic-Indic zero is added to '0': U+0665 minus U+0660 is 5, which
        // gives '5'.
        return QChar(char16_t(u'0' + (code - arabicIndicZero)));
    }
    return c;
}

QString ArabicToEnglishNumberFormatter::mapText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        c = mapCharacter(c);
    }
    return out;
}

QString ArabicToEnglishNumberFormatter::formatEditUpdate(const QString &oldValue, const QString &newValue)
{
    Q_UNUSED(oldValue);
    return mapText(newValue);
}
