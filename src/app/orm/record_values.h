#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The lenient conversions of row values into record fields, and the forms
// records write. Each works on the value's text form, so a row from the
// database, a map made by toMap and a map from another station read alike.
class RecordValues
{
public:
    // The text form of a value: integers in decimal, reals always with a
    // fraction or an exponent ("2.0", "1e+21"), truth values "true"/"false".
    static QString textForm(const QVariant &value);

    // Decimal digits with an optional sign, or hexadecimal after 0x; white
    // space around allowed. Anything else (a real such as 2.0 included) is none.
    static std::optional<qint64> toInteger(const QVariant &value);
    // Decimal or exponent forms, an integer, or NaN / Infinity with an
    // optional sign; white space around allowed. Anything else is none.
    static std::optional<double> toReal(const QVariant &value);
    static std::optional<QString> toText(const QVariant &value);
    // True exactly when the text form is "1" or "true".
    static bool toTruth(const QVariant &value);
    // Integer milliseconds since the epoch (UTC), or ISO-8601 text with or
    // without a zone (without one it is local time). A count beyond the
    // representable range is none and logged, naming the column.
    static std::optional<QDateTime> toDateTime(const QVariant &value, const QString &column = {});
    // True exactly when the value is the number 1 or the truth value true.
    static bool isOneOrTrue(const QVariant &value);

    // "YYYY-MM-DD HH:MM:SS.mmmZ" of the moment in UTC.
    static QString jsonDateText(const QDateTime &moment);
    // Milliseconds since the epoch.
    static qint64 toMilliseconds(const QDateTime &moment);

    // The limit of a date-time given as milliseconds, on either side of the epoch.
    static constexpr qint64 maxMilliseconds = 8'640'000'000'000'000;
};
