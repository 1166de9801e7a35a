#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

class QRegularExpression;

// The form validators. Each returns none when the text is acceptable and the
// text to show under the field otherwise; `useDefaultEnglishMessage` picks the
// English text (Arabic is the default). An absent (null) text counts as empty.
class AppValidators
{
public:
    // An empty text passes; otherwise the whole text must be a dotted IPv4
    // address of four numbers 0-255 without leading zeros.
    static std::optional<QString> validateIp(const QString &text, bool useDefaultEnglishMessage = false);
    // The address of a text that validateIp accepts, else none. Callers that
    // connect to an address use this, never the raw text.
    static std::optional<QHostAddress> parseIp(const QString &text);

    // ASCII digits only, with at most one point when `allowDecimal`.
    static std::optional<QString> validateOnlyNumbers(
        const QString &text, bool allowDecimal = false, bool useDefaultEnglishMessage = false);
    // At least one character (a blank counts).
    static std::optional<QString> validateNotEmpty(
        const QString &text, bool useDefaultEnglishMessage = false);
    // A Saudi mobile number: an optional zero (ASCII or Arabic-Indic), the
    // ASCII digit 5, then 8 digits (ASCII or Arabic-Indic). Empty passes.
    static std::optional<QString> validatePhone(const QString &text);
    // The nine digits after the optional zero, exactly as typed, for a text
    // that passes the phone rule; none otherwise.
    static std::optional<QString> phoneGuaranteeFormatter(const QString &text);

private:
    static const QRegularExpression &phoneRule();
    // Throws std::invalid_argument("Digits must be between 0-9") for a first
    // digit outside 0-9.
    static QRegularExpression _phoneRegCreator(
        const QList<int> &allowedFirstDigits, int minLength, int maxLength);
    static const QString &arabicZero();
    static const QString &nineZero();
};
