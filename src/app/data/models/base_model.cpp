/*
 * Turns loosely typed JSON values into optional booleans, texts, numbers and item lists, choosing
 * the conversion by the type the value really has. The variants that take a key fetch the value
 * with field() and hand it to the plain parser, so both routes follow the same rules. A value that
 * cannot be converted comes back as an empty optional, not as an exception.
 */
#include "data/models/base_model.h"

#include <limits>

const Json &BaseModel::field(const Json &object, std::string_view key)
{
    // One null shared by all misses; it is static because the function returns a reference.
    static const Json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<bool> BaseModel::boolParser(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: {
        const auto n = value.get<qint64>();
        if (n == 1) {
            return true;
        }
        if (n == 0) {
            return false;
        }
        return std::nullopt;
    }
    // The JSON library's parser stores non-negative integers as unsigned, so a 0 or 1 from parsed
    // text arrives here, while the signed case above serves negatives and values built from signed
    // integers in code.
    case Json::value_t::number_unsigned: {
        const auto n = value.get<quint64>();
        if (n == 1) {
            return true;
        }
        if (n == 0) {
            return false;
        }
        return std::nullopt;
    }
    case Json::value_t::string: {
        const auto n = NumberText::parseInteger(JsonText::toQString(value.get_ref<const std::string &>()));
        if (n == 1) {
            return true;
        }
        if (n == 0) {
            return false;
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<bool> BaseModel::boolFieldParser(const Json &object, std::string_view key)
{
    return boolParser(field(object, key));
}

std::optional<QString> BaseModel::stringParser(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return std::nullopt;
    case Json::value_t::string: return JsonText::toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned: return QString::number(value.get<quint64>());
    case Json::value_t::number_float: return NumberText::fromDouble(value.get<double>());
    // Lists and objects give their JSON text instead of nothing.
    default: return JsonText::dumpText(value);
    }
}

std::optional<QString> BaseModel::stringFieldParser(const Json &object, std::string_view key)
{
    return stringParser(field(object, key));
}

std::optional<ParsedNumber> BaseModel::numberParser(const Json &value)
{
    switch (value.type()) {
    // A JSON number's text form reads back as the same number and kind.
    case Json::value_t::number_integer: return ParsedNumber {value.get<qint64>()};
    case Json::value_t::number_unsigned: {
        const auto n = value.get<quint64>();
        // Up to 9223372036854775807 the value stays an exact integer; from 9223372036854775808 on
        // it becomes a double, which may round it.
        if (n <= quint64(std::numeric_limits<qint64>::max())) {
            return ParsedNumber {qint64(n)};
        }
        return ParsedNumber {double(n)};
    }
    case Json::value_t::number_float: return ParsedNumber {value.get<double>()};
    case Json::value_t::string:
        return NumberText::parse(JsonText::toQString(value.get_ref<const std::string &>()));
    default: return std::nullopt;
    }
}

std::optional<ParsedNumber> BaseModel::numberFieldParser(const Json &object, std::string_view key)
{
    return numberParser(field(object, key));
}

std::optional<JsonItems> BaseModel::dataAsList(const Json &value)
{
    // Nothing means the value was no list at all; an empty list or object gives an empty
    // JsonItems, so callers can tell the two apart.
    if (!value.is_array() && !value.is_object()) {
        return std::nullopt;
    }
    JsonItems items;
    items.reserve(value.size());
    // Iterating an object visits its values without their keys: {"a": 5, "b": 7} gives pointers to
    // 5 and 7.
    for (const Json &item : value) {
        items.push_back(&item);
    }
    return items;
}

std::optional<JsonItems> BaseModel::dataAsListField(const Json &object, std::string_view key)
{
    return dataAsList(field(object, key));
}

std::optional<QString> BaseModel::urlLinkParser(const std::optional<QString> &text, const QString &prefix)
{
    // The test is case-sensitive and looks at four letters only: with the prefix "p/", "img.png"
    // becomes "p/img.png", while "http.png" stays as it is.
    if (text && !text->isEmpty() && !text->startsWith(QLatin1String("http"))) {
        return prefix + *text;
    }
    return text;
}

// The value becomes text first, so the number 12 gets the prefix too.
std::optional<QString> BaseModel::urlLinkParser(const Json &value, const QString &prefix)
{
    return urlLinkParser(stringParser(value), prefix);
}
