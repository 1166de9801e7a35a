/*
 * Converts the loosely typed QVariants of a row into integers, reals, text, truth values and
 * date-times, and writes values back as text. The readers share one path: a value that already has
 * a fitting type is returned early, and otherwise textForm spells it out and the result is
 * compared or matched against a pattern. toDateTime builds on toInteger, trying a millisecond
 * count before ISO text. Input that cannot be read gives an empty optional, or false from the
 * truth tests. The only state kept between calls is the compiled patterns.
 */
#include "orm/record_values.h"

#include "orm/norvane_log.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {
// Bool is not in the list, so callers that ask here do not take a truth value for the number 0 or
// 1.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool isReal(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString realText(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    const double magnitude = std::fabs(value);
    // Zero is kept out of the exponent form and ends as "0.0". 1e20 is still written out in full,
    // 1e21 becomes "1e+21", and 0.0000015 stays as it is.
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
        // "1e+21", "1.5e-7": no leading zeros in the exponent
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.at(0);
        QString digits = exponent.mid(1);
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
            digits.remove(0, 1);
        }
        return mantissa + QLatin1Char('e') + sign + digits;
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 2.0 is "2"; the added fraction keeps a real distinguishable from an
    // integer once it is text, so toInteger refuses it and toReal accepts it.
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

const QRegularExpression &integerPattern()
{
    // Group 1 is the sign, group 2 the hexadecimal digits without their prefix, group 3 the
    // decimal digits. A match fills either 2 or 3, which is how toInteger picks the base.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(?:0[xX]([0-9a-fA-F]+)|([0-9]+))$"));
    return pattern;
}

const QRegularExpression &realPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return pattern;
}

const QRegularExpression &isoPattern()
{
    // Date, then optionally a space or T, hours and minutes, optional seconds
    // with an optional fraction, and an optional zone (Z or a signed offset).
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([+-])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    return pattern;
}
} // namespace

QString RecordValues::textForm(const QVariant &value)
{
    if (isNull(value)) {
        return QStringLiteral("null");
    }
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (isReal(value)) {
        return realText(value.toDouble());
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        QString text = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // toDateTime reads text without a zone as local time, so a UTC moment needs the Z to come
        // back as the same moment.
        if (moment.timeSpec() == Qt::UTC) {
            text += QLatin1Char('Z');
        }
        return text;
    }
    return value.toString();
}

std::optional<qint64> RecordValues::toInteger(const QVariant &value)
{
    // What a database row holds comes first.
    if (value.typeId() == QMetaType::LongLong) {
        return value.toLongLong();
    }
    // The text forms of these ("null", "2.0", "true") would fail the pattern below as well;
    // leaving here spares the match.
    if (isNull(value) || isReal(value) || value.typeId() == QMetaType::Bool) {
        return std::nullopt;
    }
    if (isIntegral(value)) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    const QString text = textForm(value).trimmed();
    const auto match = integerPattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const bool negative = match.captured(1) == QStringLiteral("-");
    bool ok = false;
    qint64 n = 0;
    if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
        const quint64 magnitude = match.captured(2).toULongLong(&ok, 16);
        // The negative side reaches one further than the positive: "-0x8000000000000000" has the
        // magnitude 2^63 and is the smallest qint64, while the same digits without the minus are
        // out of range. Negating in unsigned arithmetic avoids overflowing a signed value.
        if (!ok || magnitude > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0)) {
            return std::nullopt;
        }
        n = negative ? qint64(0 - magnitude) : qint64(magnitude);
    } else {
        // The sign is parsed together with the digits, because the digits of the smallest qint64
        // on their own would not fit.
        n = (match.captured(1) + match.captured(3)).toLongLong(&ok, 10);
        if (!ok) {
            return std::nullopt;
        }
    }
    return n;
}

std::optional<double> RecordValues::toReal(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        return value.toDouble();
    }
    if (value.typeId() == QMetaType::LongLong) {
        return double(value.toLongLong());
    }
    if (isNull(value) || value.typeId() == QMetaType::Bool) {
        return std::nullopt;
    }
    if (isReal(value) || isIntegral(value)) {
        return value.toDouble();
    }
    QString text = textForm(value).trimmed();
    QString unsignedText = text;
    bool negative = false;
    if (unsignedText.startsWith(QLatin1Char('+')) || unsignedText.startsWith(QLatin1Char('-'))) {
        negative = unsignedText.startsWith(QLatin1Char('-'));
        unsignedText.remove(0, 1);
    }
    // The names are compared with the sign removed, so "-NaN" is also NaN. The comparison is
    // case-sensitive: "nan" goes on to the pattern and is refused.
    if (unsignedText == QStringLiteral("NaN")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (unsignedText == QStringLiteral("Infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // This check must precede the parse, since a failed parse below is answered with an infinity;
    // without it "abc" would read as Infinity. Hexadecimal text, which toInteger takes, stops
    // here.
    if (!realPattern().match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        // Beyond the range of a double: the text stands for an infinity.
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return d;
}

std::optional<QString> RecordValues::toText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    if (isNull(value)) {
        return std::nullopt;
    }
    return textForm(value);
}

bool RecordValues::toTruth(const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong) {
        return value.toLongLong() == 1; // the text form "1"
    }
    if (isNull(value)) {
        return false;
    }
    // The text is compared exactly, without trimming or folding case, so " 1" and "TRUE" are
    // false, and so is the real 1.0, whose text is "1.0".
    const QString text = textForm(value);
    return text == QStringLiteral("1") || text == QStringLiteral("true");
}

// Judges by type rather than by text, so it differs from toTruth in two cases: the real 1.0 is
// true here, and the string "1" is false.
bool RecordValues::isOneOrTrue(const QVariant &value)
{
    if (isNull(value)) {
        return false;
    }
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (isIntegral(value)) {
        return value.toLongLong() == 1;
    }
    if (isReal(value)) {
        return value.toDouble() == 1.0;
    }
    return false;
}

std::optional<QDateTime> RecordValues::toDateTime(const QVariant &value, const QString &column)
{
    if (isNull(value)) {
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
    }
    // Integers are tried before the ISO pattern, so text of digits alone is a millisecond count
    // even if it looks like a compact date: "20240131" gives 05:37:20.131 UTC on 1 January 1970.
    if (const auto milliseconds = toInteger(value)) {
        if (*milliseconds > maxMilliseconds || *milliseconds < -maxMilliseconds) {
            NorvaneLog::write(
                QStringLiteral("NORVANE: the date-time %1 of the column [%2] is out of range and reads "
                               "as empty")
                    .arg(*milliseconds)
                    .arg(column));
            return std::nullopt;
        }
        return QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC);
    }
    // The year may take up to six digits but has to leave four for month and day, so
    // "20240131T10:30" still splits into 2024, 01 and 31.
    const auto match = isoPattern().match(textForm(value).trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int year = match.captured(1).toInt();
    const QDate date(year, match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    int milliseconds = 0;
    if (match.hasCaptured(7) && !match.captured(7).isEmpty()) {
        // Padding makes the digits count as a fraction: "5" becomes "500", 500 ms, and "123456" is
        // cut to 123 ms.
        milliseconds
            = (match.captured(7) + QStringLiteral("00")).left(3).toInt(); // truncated to milliseconds
    }
    // Groups that did not take part are empty and convert to 0, so a date alone means midnight. An
    // hour of 24 or a second of 60 is refused by the validity check.
    const QTime time(
        match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    if (!time.isValid()) {
        return std::nullopt;
    }
    if (!match.hasCaptured(8) || match.captured(8).isEmpty()) {
        return QDateTime(date, time, Qt::LocalTime);
    }
    QDateTime utc(date, time, Qt::UTC);
    if (match.hasCaptured(9) && !match.captured(9).isEmpty()) {
        // The clock reading was taken as UTC, so the offset is removed with the opposite sign:
        // 12:00+02:00 becomes 10:00 UTC, and 12:00-05:30 becomes 17:30 UTC.
        const int offset = match.captured(10).toInt() * 3600 + match.captured(11).toInt() * 60;
        utc = utc.addSecs(match.captured(9) == QStringLiteral("-") ? offset : -offset);
    }
    return utc;
}

QString RecordValues::jsonDateText(const QDateTime &moment)
{
    // The conversion has to come before the literal Z: 12:00 local time at two hours ahead of UTC
    // is written as 10:00.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

qint64 RecordValues::toMilliseconds(const QDateTime &moment)
{
    return moment.toMSecsSinceEpoch();
}
