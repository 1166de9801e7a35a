#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Turns keypad presses into an amount with at most two decimals: a list of
// one-character texts, the digits and at most one point.
class StringDoubleBuilder
{
public:
    // A digit 0-9; ignored when two decimals are already there (or for
    // anything outside 0-9). A lone "0" is replaced, so there are no leading zeros.
    void addInputNumber(int digit);
    // Adds the point once; on an empty builder it gives "0.".
    void addDot();
    void deleteCharacter();
    void clear();
    // Clears, then types the value's shortest decimal digits (a whole number
    // as "10.0") through the keypad rules: decimals beyond two are dropped,
    // a sign is dropped.
    void addDoubleInputAfterClear(double value);

    QString asString() const;
    // None when empty; "0." reads as 0.
    std::optional<double> asDouble() const;
    int indexOfDot() const;
    bool isThereDot() const;
    const QStringList &characters() const { return m_characters; }

private:
    QStringList m_characters;
};
