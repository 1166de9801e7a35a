#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// ISO-8601 date-time text as the documents carry it.
class IsoDateTime
{
public:
    // A date (yyyy-MM-dd or yyyyMMdd) optionally followed by "T" or a blank
    // and a time (HH, HH:mm, HH:mm:ss, each optionally with a fraction after
    // "." or ","; the colons may be left out), optionally followed by a zone:
    // "Z" or an offset (+HH, +HHmm, +HH:mm), with or without a blank before
    // it. Without a zone the text is a local time; with one it is that moment,
    // returned in UTC. Fractions beyond milliseconds are truncated. Out of
    // range fields (month 13, 25 o'clock) give nothing.
    static std::optional<QDateTime> parse(QStringView text);

    // yyyy-MM-ddTHH:mm:ss.zzz, followed by "Z" for a UTC moment; a local time
    // is written without a zone. A moment with an offset is written in UTC.
    static QString format(const QDateTime &value);
};
