/*
 * Checks form input and reads addresses and phone numbers out of it. The validators return none
 * for acceptable text and otherwise the message to show; the two reading functions return none for
 * text they cannot use. Each validator shares its rule with its reader, validateIp through parseIp
 * and validatePhone through phoneRule(), so a non-empty text that passes can also be read. Empty
 * text passes all validators but validateNotEmpty, which leaves optional fields to the caller.
 */
#include "common_functionality_framework/app_validators.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace {
// The pattern escape of each Arabic-Indic digit, by value.
const std::array<QString, 10> &arabicIndicDigitEscapes()
{
    static const std::array<QString, 10> escapes = [] {
        std::array<QString, 10> out;
        for (int d = 0; d < 10; ++d) {
            // Four hexadecimal digits, padded with zeros: d = 9 gives 0x0669 and the text
            // \x{0669}, which the regular expression engine reads as one character.
            out[static_cast<size_t>(d)] = QStringLiteral("\\x{%1}").arg(0x0660 + d, 4, 16, QLatin1Char('0'));
        }
        return out;
    }();
    return escapes;
}

bool matchesWhole(const QRegularExpression &rule, const QString &text)
{
    return rule.match(text).hasMatch();
}
} // namespace

const QString &AppValidators::arabicZero()
{
    // This is the escape text, not the digit itself, so it is useful only inside a pattern.
    static const QString text = arabicIndicDigitEscapes()[0];
    return text;
}

const QString &AppValidators::nineZero()
{
    static const QString text = arabicIndicDigitEscapes()[9];
    return text;
}

QRegularExpression AppValidators::_phoneRegCreator(
    const QList<int> &allowedFirstDigits, int minLength, int maxLength)
{
    QStringList first;
    for (int digit : allowedFirstDigits) {
        // Each entry must be a single digit, because the entries are joined without separators
        // into one character class: 1 and 5 become [15], while 15 would mean the same thing.
        if (digit < 0 || digit > 9) {
            throw std::invalid_argument("Digits must be between 0-9");
        }
        first.append(QString::number(digit));
    }
    const QString anyDigit = QStringLiteral("[0-9%1-%2]").arg(arabicZero(), nineZero());
    // The first digit has its own class, hence the minus one in both bounds: lengths 9 and 9 give
    // {8,8} further digits. The optional leading zero is a separate group and does not count
    // towards the length.
    const QString pattern = QStringLiteral("(?<zero>[0%1])?(?<phone>[%2]%3{%4,%5})")
                                .arg(arabicZero(), first.join(QString()), anyDigit)
                                .arg(minLength - 1)
                                .arg(maxLength - 1);
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

const QRegularExpression &AppValidators::phoneRule()
{
    // Nine digits starting with 5, with or without a zero before them: 512345678 and 0512345678
    // both match. Compiled once and shared.
    static const QRegularExpression rule = _phoneRegCreator({5}, 9, 9);
    return rule;
}

std::optional<QString> AppValidators::validateIp(const QString &text, bool useDefaultEnglishMessage)
{
    if (text.isEmpty() || parseIp(text)) {
        return std::nullopt;
    }
    return useDefaultEnglishMessage ? QStringLiteral("Please enter a valid IP address")
                                    : QStringLiteral("الرجاء ادخال رقم IP صحيح");
}

std::optional<QHostAddress> AppValidators::parseIp(const QString &text)
{
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(QStringLiteral(
        "((25[0-5]|(2[0-4]|1[0-9]|[1-9]|)[0-9])\\.){3}(25[0-5]|(2[0-4]|1[0-9]|[1-9]|)[0-9])")));
    if (!matchesWhole(rule, text)) {
        return std::nullopt;
    }
    QHostAddress address;
    // The protocol check keeps the result to IPv4, since setAddress also understands IPv6 text.
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        return std::nullopt;
    }
    return address;
}

std::optional<QString> AppValidators::validateOnlyNumbers(
    const QString &text, bool allowDecimal, bool useDefaultEnglishMessage)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*")));
    // Digits may be missing on either side of the point, so 12. and .5 pass while 1.2.3 fails. No
    // sign is accepted.
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*\\.?[0-9]*")));
    if (text.isEmpty() || matchesWhole(allowDecimal ? decimal : digits, text)) {
        return std::nullopt;
    }
    return useDefaultEnglishMessage ? QStringLiteral("Enter numbers only") : QStringLiteral("ادخل ارقام فقط");
}

std::optional<QString> AppValidators::validateNotEmpty(const QString &text, bool useDefaultEnglishMessage)
{
    // Only the length counts: a single space is not empty.
    if (!text.isEmpty()) {
        return std::nullopt;
    }
    return useDefaultEnglishMessage ? QStringLiteral("This field cannot be empty")
                                    : QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا");
}

std::optional<QString> AppValidators::validatePhone(const QString &text)
{
    if (text.isEmpty() || matchesWhole(phoneRule(), text)) {
        return std::nullopt;
    }
    return QStringLiteral("الرجاء ادخال رقم هاتف صحيح");
}

std::optional<QString> AppValidators::phoneGuaranteeFormatter(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = phoneRule().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The named group leaves out the optional zero: 0512345678 and 512345678 both return
    // 512345678.
    return match.captured(QStringLiteral("phone"));
}
