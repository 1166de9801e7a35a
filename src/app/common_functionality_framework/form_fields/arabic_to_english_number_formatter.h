#pragma once

#include <QChar>
#include <QString>

// Turns the Arabic-Indic digits U+0660..U+0669 into the Latin digits 0..9 and
// leaves every other character (the extended Arabic-Indic digits U+06F0..U+06F9
// included) as typed. Each digit keeps its length of one code unit, so a
// cursor or selection stays where the user put it.
class ArabicToEnglishNumberFormatter
{
public:
    // The digit table: "٠" -> "0" ... "٩" -> "9"; any other character unchanged.
    static QChar mapCharacter(QChar c);
    static QString mapText(const QString &text);

    // The text after an edit with its digits mapped. The new value's
    // selection applies unchanged to the answer (the lengths are equal).
    static QString formatEditUpdate(const QString &oldValue, const QString &newValue);
};
