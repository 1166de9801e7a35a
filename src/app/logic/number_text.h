#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// A number read from text: a whole number stays an integer, anything with a
// fraction or an exponent is a real.
struct ParsedNumber
{
    std::variant<qint64, double> value;

    bool isInteger() const { return std::holds_alternative<qint64>(value); }
    double toDouble() const;
    // Truncated toward zero; nothing for a real that is not finite. Reals
    // beyond the 64-bit range are clamped to it.
    std::optional<qint64> truncated() const;
};

// Text forms of numbers shared by every document and request.
class NumberText
{
public:
    // Shortest text that reads back as the same double, in plain notation
    // with a fractional part kept on whole values (12.0, -5.0, 0.1), and in
    // exponent notation below 0.000001 and from 10^21 upward (1e-7, 1e+21).
    // "NaN", "Infinity" and "-Infinity" for the values that have no digits.
    static QString fromDouble(double value);
    static QString fromInteger(qint64 value) { return QString::number(value); }

    // Surrounding white space is ignored. An optionally signed run of decimal
    // digits is an integer (a real when it does not fit 64 bits); a decimal
    // number with a fraction and/or exponent, or the words NaN and Infinity
    // (optionally signed), is a real. Anything else gives nothing.
    static std::optional<ParsedNumber> parse(QStringView text);
    // An optionally signed run of decimal digits that fits 64 bits.
    static std::optional<qint64> parseInteger(QStringView text);
};
