/*
 * Looks up headers, query items and the JSON body in a recorded request by scanning its lists in
 * the order received.
 */
#include "support/recorded_request.h"

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    // A header sent with an empty value looks the same as a missing one here; hasHeader() tells
    // them apart.
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString RecordedRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::hasQueryItem(const QString &name) const
{
    for (const auto &entry : query) {
        if (entry.first == name) {
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json RecordedRequest::json() const
{
    // With exceptions turned off, an empty or malformed body gives a value whose is_discarded() is
    // true.
    return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}
