/*
 * Judges and prints the record of one back-end exchange. Absent optional fields print as the word
 * null, so a log line keeps the same labels whether or not a reply came.
 */
#include "common_functionality_framework/api_report.h"

namespace {
QString textOrNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}
} // namespace

bool ApiReport::isSuccessful() const
{
    // The presence test comes first because reading an empty optional is undefined; a call with no
    // reply therefore counts as unsuccessful.
    return statusCode && *statusCode >= 200 && *statusCode <= 299;
}

QString ApiReport::durationText(std::chrono::milliseconds duration)
{
    const qint64 totalMs = duration.count();
    const bool negative = totalMs < 0;
    // The sign is set aside so that the divisions work on a positive amount. 3725250 ms gives 1
    // hour, 2 minutes, 5 seconds and 250000 microseconds: "1:02:05.250000". Hours are neither
    // padded nor wrapped at 24.
    const qint64 ms = negative ? -totalMs : totalMs;
    const qint64 hours = ms / 3'600'000;
    const qint64 minutes = (ms / 60'000) % 60;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 micros = (ms % 1000) * 1000;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(hours) + QLatin1Char(':')
        + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + QLatin1Char(':')
        + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0')) + QLatin1Char('.')
        + QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
}

QString ApiReport::toString() const
{
    // The leading :: is needed: inside this member the plain name would find ApiReport::toString.
    return QStringLiteral("ApiReport(api: ") + api + QStringLiteral(", method: ") + ::toString(method)
        + QStringLiteral(", apiCallDuration: ")
        + (apiCallDuration ? durationText(*apiCallDuration) : QStringLiteral("null"))
        + QStringLiteral(", statusCode: ")
        + (statusCode ? QString::number(*statusCode) : QStringLiteral("null"))
        + QStringLiteral(", apiRequest: ") + apiRequest + QStringLiteral(", apiResponse: ")
        + textOrNull(apiResponse) + QStringLiteral(", customErrorMessage: ") + textOrNull(customErrorMessage)
        + QLatin1Char(')');
}
