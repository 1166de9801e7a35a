/*
 * Converts between ISO-8601 text and QDateTime. parse walks the text once from left to right with
 * a Scanner, reading date, time and zone in that order, and steps back where an optional part
 * turns out to be absent. Whatever is left unread at the end makes the whole text invalid, so
 * those steps back are also how stray characters get rejected. format writes a form that parse
 * reads back.
 */
#include "logic/iso_date_time.h"

#include <QTimeZone>

namespace {
// A cursor over text it does not own, so the viewed string must outlive it. Optional parts are
// tried by saving position() and restoring it with setPosition().
class Scanner
{
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null character, which equals none of the characters the parser asks
    // for, so callers need no separate end check.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    bool take(QChar c)
    {
        if (peek() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool peekDigit() const
    {
        const QChar c = peek();
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    // Exactly `count` digits.
    std::optional<int> digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekDigit()) {
                return std::nullopt;
            }
            value = value * 10 + (m_text[m_pos].unicode() - '0');
            ++m_pos;
        }
        return value;
    }
    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype pos) { m_pos = pos; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};
} // namespace

std::optional<QDateTime> IsoDateTime::parse(QStringView text)
{
    Scanner s(text);
    // Year: 4 to 6 digits, optionally signed.
    int sign = 1;
    if (s.take(QLatin1Char('-'))) {
        sign = -1;
    } else {
        s.take(QLatin1Char('+'));
    }
    // The run of digits is the year (4 to 6 digits) when a dash follows it;
    // otherwise it is the compact form, the year followed by MMdd.
    const qsizetype runStart = s.position();
    while (s.peekDigit()) {
        s.setPosition(s.position() + 1);
    }
    // "2024-01-31" has a run of 4 and a dash, so the year has 4 digits. "20240131" has a run of 8
    // and no dash, so 8 - 4 leaves 4 for the year.
    const qsizetype run = s.position() - runStart;
    const bool dashed = s.peek() == QLatin1Char('-');
    const qsizetype yearDigits = dashed ? run : run - 4;
    if (yearDigits < 4 || yearDigits > 6) {
        return std::nullopt;
    }
    s.setPosition(runStart);
    // Dereferenced without a check because the run was just seen to hold this many digits; at most
    // 6 of them also fit an int.
    const int year = *s.digits(int(yearDigits));
    // Passes the dash of the dashed form and does nothing in the compact one. The second dash
    // below is required whenever the first was there.
    s.take(QLatin1Char('-'));
    const auto month = s.digits(2);
    if (dashed && !s.take(QLatin1Char('-'))) {
        return std::nullopt;
    }
    const auto day = s.digits(2);
    if (!month || !day) {
        return std::nullopt;
    }
    // QDate checks the ranges, leap years included, so 2023-02-29 gives nothing.
    const QDate date(sign * year, *month, *day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool hasTime = false;
    if (s.peek() == QLatin1Char('T') || s.peek() == QLatin1Char(' ')) {
        const qsizetype beforeSeparator = s.position();
        s.setPosition(beforeSeparator + 1);
        if (s.peekDigit()) {
            hasTime = true;
            const auto h = s.digits(2);
            if (!h) {
                return std::nullopt;
            }
            hour = *h;
            const qsizetype afterHour = s.position();
            s.take(QLatin1Char(':'));
            if (s.peekDigit()) {
                const auto m = s.digits(2);
                if (!m) {
                    return std::nullopt;
                }
                minute = *m;
                s.take(QLatin1Char(':'));
                if (s.peekDigit()) {
                    const auto sec = s.digits(2);
                    if (!sec) {
                        return std::nullopt;
                    }
                    second = *sec;
                    if (s.peek() == QLatin1Char('.') || s.peek() == QLatin1Char(',')) {
                        s.setPosition(s.position() + 1);
                        if (!s.peekDigit()) {
                            return std::nullopt;
                        }
                        // Weights of the fraction digits in milliseconds: 100, 10, 1, then 0. ".5"
                        // gives 500, and ".1239" gives 123 because the fourth digit is multiplied
                        // by 0. Later digits are still consumed, or the end check would fail.
                        int scale = 100;
                        while (s.peekDigit()) {
                            const int d = *s.digits(1);
                            millisecond += d * scale;
                            scale /= 10;
                        }
                    }
                }
            } else {
                // A lone colon after the hour is not a time.
                s.setPosition(afterHour);
            }
        } else {
            // "T" or a blank with no time after it: only a zone may follow a
            // blank, so leave it for the zone reader.
            s.setPosition(beforeSeparator);
        }
    }
    // Stays empty when the text names no zone, which is different from an offset of 0: empty means
    // local time, 0 means UTC.
    std::optional<int> offsetSeconds;
    if (hasTime) {
        const qsizetype beforeZone = s.position();
        s.take(QLatin1Char(' '));
        if (s.take(QLatin1Char('Z')) || s.take(QLatin1Char('z'))) {
            offsetSeconds = 0;
        } else if (s.peek() == QLatin1Char('+') || s.peek() == QLatin1Char('-')) {
            // Kept apart from the digits so that it applies to hours and minutes alike: "-03:30"
            // gives -(3 * 3600 + 30 * 60) = -12600 seconds.
            const int zoneSign = s.peek() == QLatin1Char('-') ? -1 : 1;
            s.setPosition(s.position() + 1);
            const auto zh = s.digits(2);
            if (!zh) {
                return std::nullopt;
            }
            int zm = 0;
            s.take(QLatin1Char(':'));
            if (s.peekDigit()) {
                const auto m = s.digits(2);
                if (!m) {
                    return std::nullopt;
                }
                zm = *m;
            }
            if (*zh > 23 || zm > 59) {
                return std::nullopt;
            }
            offsetSeconds = zoneSign * (*zh * 3600 + zm * 60);
        } else {
            // Gives back the blank taken above, so a trailing blank without a zone is rejected.
            s.setPosition(beforeZone);
        }
    }
    if (!s.atEnd()) {
        return std::nullopt;
    }
    // The fields were read only as two digits each; hour 25 or minute 60 is caught by isValid
    // here.
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid()) {
        return std::nullopt;
    }
    if (offsetSeconds) {
        QDateTime moment(date, time, Qt::OffsetFromUTC, *offsetSeconds);
        if (!moment.isValid()) {
            return std::nullopt;
        }
        // The offset itself is not kept: 15:00+03:00 comes back as 12:00 UTC.
        return moment.toUTC();
    }
    QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local;
}

QString IsoDateTime::format(const QDateTime &value)
{
    if (!value.isValid()) {
        return QString();
    }
    const bool local = value.timeSpec() == Qt::LocalTime;
    // A local time keeps its clock reading, and every other kind is converted, so that the "Z"
    // added below is true.
    const QDateTime moment = local ? value : value.toUTC();
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    const int year = date.year();
    // Other years get a sign and six digits, such as "+012345" or "-000044", which parse accepts.
    if (year >= 0 && year <= 9999) {
        out = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    } else {
        out = (year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(qAbs(year), 6, 10, QLatin1Char('0'));
    }
    out += QStringLiteral("-%1-%2T%3:%4:%5.%6")
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(time.hour(), 2, 10, QLatin1Char('0'))
               .arg(time.minute(), 2, 10, QLatin1Char('0'))
               .arg(time.second(), 2, 10, QLatin1Char('0'))
               .arg(time.msec(), 3, 10, QLatin1Char('0'));
    if (!local) {
        out += QLatin1Char('Z');
    }
    return out;
}
