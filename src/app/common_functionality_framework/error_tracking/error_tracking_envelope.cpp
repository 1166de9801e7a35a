/*
 * Turns an event or a log record into the bytes of one envelope. Both builders first assemble the
 * payload as JSON, then item() encodes it and puts its byte length in the item header, and the
 * envelope header goes in front. Newlines separate the parts, so each JSON value has to stay on a
 * single line. The caller supplies the ids and the sending time, which also stands in for a
 * missing event or record time.
 */
#include "common_functionality_framework/error_tracking/error_tracking_envelope.h"

#include "common_functionality_framework/error_tracking/stack_trace.h"

#include <QUuid>

using Json = nlohmann::ordered_json;

namespace {
std::string utf8(const QString &text)
{
    return text.toStdString();
}

std::string isoText(const QDateTime &time)
{
    return utf8(time.toUTC().toString(Qt::ISODateWithMs));
}

QByteArray line(const Json &value)
{
    // Compact output escapes line breaks inside strings, which keeps the newline framing intact.
    // Invalid UTF-8 is replaced instead of throwing.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The item header and payload of one item.
QByteArray item(Json header, const Json &payload)
{
    // The payload is encoded before the header because the length counts its bytes, not
    // characters, and leaves out the closing newline: {"a":"é"} has 9 characters but a length of
    // 10.
    const QByteArray body = line(payload);
    header["length"] = body.size();
    return line(header) + '\n' + body + '\n';
}

// A log attribute in the protocol's typed form.
Json typedAttribute(const Json &value)
{
    if (value.is_string()) {
        return {{"value", value}, {"type", "string"}};
    }
    if (value.is_boolean()) {
        return {{"value", value}, {"type", "boolean"}};
    }
    // Holds for signed and unsigned values alike; 5 becomes an integer and 5.0 a double.
    if (value.is_number_integer()) {
        return {{"value", value}, {"type", "integer"}};
    }
    if (value.is_number_float()) {
        return {{"value", value}, {"type", "double"}};
    }
    // Arrays, objects and null have no typed form here and travel as their JSON text, so [1,2]
    // becomes the string "[1,2]".
    return {{"value", value.dump(-1, ' ', false, Json::error_handler_t::replace)}, {"type", "string"}};
}

QDateTime timeOr(const QDateTime &time, const QDateTime &fallback)
{
    return time.isValid() ? time : fallback;
}
} // namespace

QString ErrorTrackingEnvelope::release()
{
    return QStringLiteral("tavrix@") + QStringLiteral(TAVRIX_VERSION_TEXT);
}

QString ErrorTrackingEnvelope::newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Trace shares "debug" here, while logLevel() has a name for it, and a warning is "warning" here
// but "warn" there; the two tables are not interchangeable.
QString ErrorTrackingEnvelope::eventLevel(ErrorLevel level)
{
    switch (level) {
    case ErrorLevel::Trace:
    case ErrorLevel::Debug: return QStringLiteral("debug");
    case ErrorLevel::Info: return QStringLiteral("info");
    case ErrorLevel::Warning: return QStringLiteral("warning");
    case ErrorLevel::Error: return QStringLiteral("error");
    case ErrorLevel::Fatal: return QStringLiteral("fatal");
    }
    // The switch has no default label, so a compiler can warn when a new level is not handled. A
    // value outside the enumeration reads as an error.
    return QStringLiteral("error");
}

QString ErrorTrackingEnvelope::logLevel(ErrorLevel level)
{
    switch (level) {
    case ErrorLevel::Trace: return QStringLiteral("trace");
    case ErrorLevel::Debug: return QStringLiteral("debug");
    case ErrorLevel::Info: return QStringLiteral("info");
    case ErrorLevel::Warning: return QStringLiteral("warn");
    case ErrorLevel::Error: return QStringLiteral("error");
    case ErrorLevel::Fatal: return QStringLiteral("fatal");
    }
    return QStringLiteral("error");
}

QByteArray ErrorTrackingEnvelope::forEvent(
    const ErrorEvent &event, const QString &eventId, const QDateTime &sentAt)
{
    Json exception = Json::object();
    exception["type"] = utf8(event.type.isEmpty() ? QStringLiteral("Error") : event.type);
    exception["value"] = utf8(event.message);
    Json frames = StackTrace::frames(event.stackTrace);
    // An event without usable frames leaves the key out instead of sending an empty list.
    if (!frames.empty()) {
        exception["stacktrace"] = {{"frames", std::move(frames)}};
    }

    Json payload = Json::object();
    payload["event_id"] = utf8(eventId);
    payload["timestamp"] = isoText(timeOr(event.time, sentAt));
    payload["platform"] = "native";
    payload["level"] = "error";
    payload["logger"] = "tavrix";
    payload["release"] = utf8(release());
    payload["exception"] = {{"values", Json::array({std::move(exception)})}};
    if (event.attributes.is_object() && !event.attributes.empty()) {
        payload["extra"] = event.attributes;
    }

    Json header = Json::object();
    // The same id as in the payload; the two must agree for one event.
    header["event_id"] = utf8(eventId);
    header["sent_at"] = isoText(sentAt);
    return line(header) + '\n' + item({{"type", "event"}}, payload);
}

QByteArray ErrorTrackingEnvelope::forLog(
    const LogRecord &record, const QString &traceId, const QDateTime &sentAt)
{
    Json attributes = Json::object();
    if (record.attributes.is_object()) {
        for (auto it = record.attributes.begin(); it != record.attributes.end(); ++it) {
            attributes[it.key()] = typedAttribute(it.value());
        }
    }
    // Set after the record's own attributes, so an attribute of the same name is overwritten.
    attributes["sentry.release"] = typedAttribute(utf8(release()));
    attributes["sentry.sdk.name"] = typedAttribute("tavrix");

    Json log = Json::object();
    // Seconds with a fraction, so 1500 ms become 1.5; events carry ISO text instead.
    log["timestamp"] = static_cast<double>(timeOr(record.time, sentAt).toMSecsSinceEpoch()) / 1000.0;
    log["trace_id"] = utf8(traceId);
    log["level"] = utf8(logLevel(record.level));
    log["body"] = utf8(record.message);
    log["attributes"] = std::move(attributes);

    Json payload = Json::object();
    payload["items"] = Json::array({std::move(log)});

    Json header = Json::object();
    header["sent_at"] = isoText(sentAt);
    Json itemHeader = Json::object();
    itemHeader["type"] = "log";
    // Has to match the number of entries in the items array above.
    itemHeader["item_count"] = 1;
    itemHeader["content_type"] = "application/vnd.sentry.items.log+json";
    return line(header) + '\n' + item(std::move(itemHeader), payload);
}
