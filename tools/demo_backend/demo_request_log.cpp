/*
 * Turns a request into one compact JSON object, masks the password fields of its body and adds it
 * to a file opened once in the constructor. The flush after each line keeps the file current.
 */
#include "demo_request_log.h"

#include "support/recorded_request.h"

#include <QDateTime>

namespace {
using Json = nlohmann::ordered_json;

// Walks objects and arrays to any depth, and replaces the whole value under the key, whatever its
// type.
void hidePasswords(Json &value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "password") {
                it.value() = "***";
            } else {
                hidePasswords(it.value());
            }
        }
    } else if (value.is_array()) {
        for (Json &item : value) {
            hidePasswords(item);
        }
    }
}
} // namespace

DemoRequestLog::DemoRequestLog(const QString &path)
    : m_file(path)
{
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DemoRequestLog::append(const RecordedRequest &request)
{
    // A log that could not be opened drops its lines without stopping the back-end.
    if (!m_file.isOpen()) {
        return;
    }
    Json line = Json::object();
    line["time"] = request.receivedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    line["method"] = request.method.toStdString();
    line["path"] = request.path.toStdString();
    Json query = Json::object();
    for (const auto &[name, value] : request.query) {
        query[name.toStdString()] = value.toStdString();
    }
    line["query"] = std::move(query);
    Json body = request.json();
    if (body.is_discarded()) {
        // An empty body is logged as null.
        body = request.body.isEmpty() ? Json() : Json(QString::fromUtf8(request.body).toStdString());
    }
    hidePasswords(body);
    line["body"] = std::move(body);
    // Line breaks inside strings are escaped, so a record stays on one line. Invalid UTF-8 is
    // replaced, where dump() would otherwise throw.
    m_file.write(QByteArray::fromStdString(line.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n');
    m_file.flush();
}
