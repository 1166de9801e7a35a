/*
 * Builds an amount one character at a time and reads it back as text or as a double. Keypad input
 * and preset values go through the same addInputNumber() and addDot(), so the limits on decimals,
 * points and leading zeros are enforced in one place. The character list is the only state.
 */
#include "logic/string_double_builder.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
const QString dot = QStringLiteral(".");

// The shortest decimal text that reads back as the value, always positional:
// a value as small as 5.55e-17 (the rest of a subtraction) must type as 0.00,
// not as the digits of its exponent form.
std::string shortestPositionalText(double value)
{
    if (!std::isfinite(value)) {
        return {};
    }
    // Fixed notation of a double needs at most a few hundred characters (about 309 digits for the
    // largest, some 325 for the smallest), so 512 is enough.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        return {};
    }
    std::string text(buffer, result.ptr);
    // The added decimal counts toward the limit of two: after a preset of 10 the list reads
    // "10.0", and pressing 5 gives "10.05".
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}
} // namespace

void StringDoubleBuilder::addInputNumber(int digit)
{
    if (digit < 0 || digit > 9) {
        return;
    }
    const int dotAt = indexOfDot();
    // For "1.25" the point is at 1 and the size is 4, so 4 - 1 - 1 = 2 decimals and the digit is
    // ignored.
    if (dotAt != -1 && m_characters.size() - dotAt - 1 >= 2) {
        return;
    }
    // Only a zero standing alone is replaced: "0" then 5 gives "5", while "0." then 5 gives "0.5".
    if (m_characters.size() == 1 && m_characters.first() == QStringLiteral("0")) {
        m_characters.clear();
    }
    m_characters.append(QString::number(digit));
}

void StringDoubleBuilder::addDot()
{
    if (isThereDot()) {
        return;
    }
    if (m_characters.isEmpty()) {
        m_characters.append(QStringLiteral("0"));
    }
    m_characters.append(dot);
}

void StringDoubleBuilder::deleteCharacter()
{
    if (!m_characters.isEmpty()) {
        m_characters.removeLast();
    }
}

void StringDoubleBuilder::clear()
{
    m_characters.clear();
}

void StringDoubleBuilder::addDoubleInputAfterClear(double value)
{
    clear();
    // Extra decimals are cut, not rounded: 12.999 ends as "12.99", and -3.5 as "3.5". NaN or an
    // infinity gives no characters and leaves the builder empty.
    for (char c : shortestPositionalText(value)) {
        if (c == '.') {
            addDot();
        } else if (c >= '0' && c <= '9') {
            addInputNumber(c - '0');
        }
    }
}

QString StringDoubleBuilder::asString() const
{
    return m_characters.join(QString());
}

std::optional<double> StringDoubleBuilder::asDouble() const
{
    if (m_characters.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = asString().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

int StringDoubleBuilder::indexOfDot() const
{
    return static_cast<int>(m_characters.indexOf(dot));
}

bool StringDoubleBuilder::isThereDot() const
{
    return indexOfDot() != -1;
}
