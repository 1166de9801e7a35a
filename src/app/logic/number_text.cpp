/*
 * Reads and writes numbers as text while keeping whole numbers apart from reals. parse tries
 * parseInteger first and falls back to a double, so ParsedNumber holds a qint64 whenever the text
 * is a plain integer that fits. fromDouble goes the other way with the shortest digits that read
 * back as the same double. Parsing takes the entire trimmed text or nothing, and uses no locale.
 */
#include "logic/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

double ParsedNumber::toDouble() const
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return double(*i);
    }
    return std::get<double>(value);
}

// Drops the fraction toward zero, so -2.9 gives -2. Values beyond the qint64 range are clamped to
// its ends; infinities and NaN give nothing.
std::optional<qint64> ParsedNumber::truncated() const
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return *i;
    }
    const double d = std::get<double>(value);
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    const double t = std::trunc(d);
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (t >= limit) {
        return std::numeric_limits<qint64>::max();
    }
    // Strictly less, because -2^63 itself is the smallest qint64 and converts exactly.
    if (t < -limit) {
        return std::numeric_limits<qint64>::min();
    }
    return qint64(t);
}

QString NumberText::fromDouble(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    if (value == 0) {
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    }
    // Shortest round-trip digits in scientific form: d[.ddd]e±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    std::string::size_type pos = 0;
    std::string out;
    if (sci[0] == '-') {
        out.push_back('-');
        pos = 1;
    }
    const auto ePos = sci.find('e');
    std::string digits;
    for (auto i = pos; i < ePos; ++i) {
        if (sci[i] != '.') {
            digits.push_back(sci[i]);
        }
    }
    // stoi accepts the sign and leading zeros that to_chars writes, as in "+03" or "-07".
    const int exponent = std::stoi(sci.substr(ePos + 1));
    // n: the position of the decimal point relative to the digits, so that
    // value = 0.d1d2... x 10^n.
    const int n = exponent + 1;
    const int k = int(digits.size());
    // Plain notation covers 0.000001 (n = -5) up to 1e20 (n = 21); 1e-7 and 1e21 fall outside and
    // are written "1e-7" and "1e+21".
    if (n >= -5 && n <= 21) {
        if (n <= 0) {
            out += "0.";
            // 0.001 has digits "1" and n = -2, so two zeros go between the point and the digits.
            out.append(size_t(-n), '0');
            out += digits;
        } else if (n >= k) {
            out += digits;
            // 1200 has digits "12" and n = 4, so two zeros are added; the ".0" marks the text as a
            // real number.
            out.append(size_t(n - k), '0');
            out += ".0";
        } else {
            // 1234.5 has digits "12345" and n = 4, so the point goes after the fourth digit.
            out += digits.substr(0, size_t(n));
            out.push_back('.');
            out += digits.substr(size_t(n));
        }
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out.push_back(n - 1 >= 0 ? '+' : '-');
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

namespace {
// ASCII digits only. QChar::isDigit would accept digits of other scripts, which the subtraction of
// '0' below would turn into wrong values.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

std::optional<qint64> NumberText::parseInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so the minimum fits.
    qint64 acc = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        const int d = text[i].unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. The division truncates
        // toward zero, giving the lowest acc that still fits: with d = 8 it is
        // -922337203685477580, which leads exactly to the minimum, and with d = 9 it is one
        // higher, so that acc is refused.
        if (acc < (minValue + d) / 10) {
            return std::nullopt;
        }
        acc = acc * 10 - d;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign
        // does not fit.
        if (acc == minValue) {
            return std::nullopt;
        }
        return -acc;
    }
    return acc;
}

std::optional<ParsedNumber> NumberText::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // An integer too large for qint64 gives nothing here and is read as a double further down.
    if (auto whole = parseInteger(text)) {
        return ParsedNumber {*whole};
    }
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    const QStringView rest = text.mid(i);
    if (rest == QLatin1String("NaN")) {
        return ParsedNumber {std::numeric_limits<double>::quiet_NaN()};
    }
    if (rest == QLatin1String("Infinity")) {
        const double inf = std::numeric_limits<double>::infinity();
        return ParsedNumber {negative ? -inf : inf};
    }
    // digits [. digits] [e [sign] digits], with at least one mantissa digit.
    std::string ascii;
    ascii.reserve(size_t(rest.size()));
    qsizetype j = 0;
    int mantissaDigits = 0;
    while (j < rest.size() && isDigit(rest[j])) {
        ascii.push_back(char(rest[j].unicode()));
        ++j;
        ++mantissaDigits;
    }
    if (j < rest.size() && rest[j] == QLatin1Char('.')) {
        ascii.push_back('.');
        ++j;
        while (j < rest.size() && isDigit(rest[j])) {
            ascii.push_back(char(rest[j].unicode()));
            ++j;
            ++mantissaDigits;
        }
    }
    // Rejects "." and "e5", while ".5" and "5." pass with one digit.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (j < rest.size() && (rest[j] == QLatin1Char('e') || rest[j] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++j;
        if (j < rest.size() && (rest[j] == QLatin1Char('+') || rest[j] == QLatin1Char('-'))) {
            ascii.push_back(char(rest[j].unicode()));
            ++j;
        }
        int exponentDigits = 0;
        while (j < rest.size() && isDigit(rest[j])) {
            ascii.push_back(char(rest[j].unicode()));
            ++j;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (j != rest.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the usual readers do.
        // Which one it was follows from the decimal magnitude of the text.
        const auto ePos = ascii.find('e');
        const std::string mantissa = ascii.substr(0, ePos);
        long long exponent = 0;
        if (ePos != std::string::npos) {
            bool negativeExponent = false;
            for (auto i = ePos + 1; i < ascii.size(); ++i) {
                if (ascii[i] == '-') {
                    negativeExponent = true;
                } else if (ascii[i] != '+' && exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (ascii[i] - '0');
                }
            }
            exponent = negativeExponent ? -exponent : exponent;
        }
        const auto point = mantissa.find('.');
        // Digits before the point. firstNonZero below is an index that skips the point, so the two
        // can be subtracted.
        const long long intDigits
            = point == std::string::npos ? (long long)mantissa.size() : (long long)point;
        long long firstNonZero = -1;
        long long index = 0;
        for (char c : mantissa) {
            if (c == '.') {
                continue;
            }
            if (c != '0') {
                firstNonZero = index;
                break;
            }
            ++index;
        }
        // The power of ten of the leading nonzero digit decides. "1e400" gives 1 - 0 - 1 + 400 =
        // 400, so infinity; "0.001e-400" gives 1 - 3 - 1 - 400 = -403, so zero.
        const bool big = firstNonZero >= 0 && intDigits - firstNonZero - 1 + exponent > 0;
        value = big ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    // Negating the double keeps the sign of zero, so "-0.0" stays negative zero, whereas "-0" was
    // already returned as the integer 0.
    return ParsedNumber {negative ? -value : value};
}
