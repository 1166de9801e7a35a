#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Every document of the program is an ordered JSON value: it keeps the order
// of keys as read and as written, and keeps whole numbers apart from reals.
using Json = nlohmann::ordered_json;

// The one crossing between QString and JSON text. Parsing never throws: bad
// bytes give a discarded value, which callers treat as bad input.
class JsonText
{
public:
    static QString toQString(const std::string &utf8);
    static std::string toStd(const QString &text);

    // A discarded value (isBad) when the bytes are not one complete JSON text.
    static Json parse(QByteArrayView utf8);
    static Json parse(const QString &text);
    static bool isBad(const Json &value) { return value.is_discarded(); }

    // Compact JSON text. Text that is not valid UTF-8 is written with
    // replacement characters instead of failing.
    static QByteArray dump(const Json &value);
    static QString dumpText(const Json &value);

    // The value's text when it is a JSON text, else nothing.
    static std::optional<QString> stringValue(const Json &value);
};
