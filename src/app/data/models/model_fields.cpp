/*
 * Turns the keys of a JSON object into typed values and back, for the document models. The lenient
 * readers lean on BaseModel's field parsers and give nothing or a standard value for what they
 * cannot use. The strict and required readers take the raw value from BaseModel::field, check its
 * kind and throw a JsonReadError that starts with the key. The value overloads do the writing and
 * turn absence into null.
 */
#include "data/models/model_fields.h"

#include "data/models/url_prefix_fixer.h"
#include "logic/iso_date_time.h"

#include <cmath>

namespace {
// Gives the JSON kind, such as "string" or "null", for error messages, so they tell what was found
// without quoting the value.
std::string kindOf(const Json &value)
{
    return value.type_name();
}

// A number kept as it is only when finite: "NaN" or an infinity as a price
// would spread into every total.
double finite(double value, const char *key)
{
    if (!std::isfinite(value)) {
        throw JsonReadError(std::string(key) + ": not a finite number");
    }
    return value;
}
} // namespace

// The shared last step of integer and strictInteger. The key serves only the error message.
qint64 ModelFields::truncate(const ParsedNumber &number, const char *key)
{
    const auto whole = number.truncated();
    if (!whole) {
        throw JsonReadError(std::string(key) + ": a number that is not finite cannot be an integer");
    }
    return *whole;
}

std::optional<qint64> ModelFields::integer(const Json &object, const char *key)
{
    // Nothing from the parser means absent, while a number that was found but cannot be truncated
    // throws, so this lenient reader can still fail.
    const auto number = BaseModel::numberFieldParser(object, key);
    if (!number) {
        return std::nullopt;
    }
    return truncate(*number, key);
}

std::optional<double> ModelFields::real(const Json &object, const char *key)
{
    const auto number = BaseModel::numberFieldParser(object, key);
    // "NaN", "Infinity" and numbers beyond a double's range are unreadable,
    // like a word: such a rate or price would spread into every total.
    if (!number || !std::isfinite(number->toDouble())) {
        return std::nullopt;
    }
    return number->toDouble();
}

double ModelFields::real(const Json &object, const char *key, double standard)
{
    // The standard replaces only an absent or unreadable number; a stored 0 stays 0.
    return real(object, key).value_or(standard);
}

std::optional<QString> ModelFields::text(const Json &object, const char *key)
{
    return BaseModel::stringFieldParser(object, key);
}

bool ModelFields::truth(const Json &object, const char *key, bool standard)
{
    return BaseModel::boolFieldParser(object, key).value_or(standard);
}

QString ModelFields::imageLink(const Json &object, const char *key)
{
    // An absent link is handed to the fixer too, which turns it into the text returned here.
    return UrlPrefixFixer::shared().fromJson(BaseModel::stringFieldParser(object, key));
}

std::optional<QDateTime> ModelFields::dateTime(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    // Null is tested before the kind, since it stands for a date that was never set; a number,
    // such as a count of seconds, goes on to throw below.
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw JsonReadError(std::string(key) + ": expected an ISO-8601 text, found " + kindOf(value));
    }
    // The reference to the stored text is valid only because the kind was checked above; get_ref
    // throws on a value that is not a string.
    const auto parsed = IsoDateTime::parse(JsonText::toQString(value.get_ref<const std::string &>()));
    if (!parsed) {
        throw JsonReadError(std::string(key) + ": not an ISO-8601 date-time: " + value.get<std::string>());
    }
    return parsed;
}

std::optional<QDateTime> ModelFields::guardedDateTime(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    // Null is not a string, so this one test covers missing, null and wrong kinds alike. A text
    // that does not parse comes back as nothing from the parser below.
    if (!value.is_string()) {
        return std::nullopt;
    }
    return IsoDateTime::parse(JsonText::toQString(value.get_ref<const std::string &>()));
}

double ModelFields::requiredReal(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (!value.is_number()) {
        throw JsonReadError(std::string(key) + ": expected a number, found " + kindOf(value));
    }
    // Dereferenced without a test because the value is known to be a JSON number by now. The
    // finite check then guards the double.
    return finite(BaseModel::numberParser(value)->toDouble(), key);
}

bool ModelFields::requiredTruth(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    // No conversion is made: 1, 0 and the text "true" all throw.
    if (!value.is_boolean()) {
        throw JsonReadError(std::string(key) + ": expected true or false, found " + kindOf(value));
    }
    return value.get<bool>();
}

QString ModelFields::requiredText(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (!value.is_string()) {
        throw JsonReadError(std::string(key) + ": expected a text, found " + kindOf(value));
    }
    return JsonText::toQString(value.get_ref<const std::string &>());
}

// An empty text stays a present, empty text; only null or a missing key reads as nothing.
std::optional<QString> ModelFields::strictText(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw JsonReadError(std::string(key) + ": expected a text, found " + kindOf(value));
    }
    return JsonText::toQString(value.get_ref<const std::string &>());
}

std::optional<qint64> ModelFields::strictInteger(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    // The kind is checked on the raw value, so the text "2" throws here, while the number 2.9
    // passes and is truncated to 2.
    if (!value.is_number()) {
        throw JsonReadError(std::string(key) + ": expected a number, found " + kindOf(value));
    }
    return truncate(*BaseModel::numberParser(value), key);
}

std::optional<double> ModelFields::strictReal(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_number()) {
        throw JsonReadError(std::string(key) + ": expected a number, found " + kindOf(value));
    }
    // Unlike real, which gives nothing for a number that is not finite, this throws.
    return finite(BaseModel::numberParser(value)->toDouble(), key);
}

std::optional<bool> ModelFields::strictTruth(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_boolean()) {
        throw JsonReadError(std::string(key) + ": expected true or false, found " + kindOf(value));
    }
    return value.get<bool>();
}

void ModelFields::requireObject(const Json &value, const char *what)
{
    if (!value.is_object()) {
        throw JsonReadError(std::string(what) + ": expected an object, found " + kindOf(value));
    }
}

Json ModelFields::value(const std::optional<qint64> &v)
{
    // A default-made Json is null, so a key assigned from it is still written.
    return v ? Json(*v) : Json();
}

Json ModelFields::value(const std::optional<double> &v)
{
    return v ? Json(*v) : Json();
}

Json ModelFields::value(const std::optional<QString> &v)
{
    // The unwrapped text goes to the QString overload, which keeps the conversion to std::string
    // in one place.
    return v ? value(*v) : Json();
}

Json ModelFields::value(const QString &v)
{
    return Json(JsonText::toStd(v));
}

Json ModelFields::value(const std::optional<bool> &v)
{
    return v ? Json(*v) : Json();
}

// Needed beside the optional overloads: a plain bool converts to several of them equally well, and
// the call would be ambiguous.
Json ModelFields::value(bool v)
{
    return Json(v);
}

Json ModelFields::value(const std::optional<QDateTime> &v)
{
    // Formatted to text first, then written by the QString overload.
    return v ? value(IsoDateTime::format(*v)) : Json();
}
