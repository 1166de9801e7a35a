#pragma once

#include "logic/json_text.h"
#include "logic/number_text.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// Values of a JSON list, in order; they point into the document they came
// from, which must outlive them.
using JsonItems = std::vector<const Json *>;

// The lenient readers every document model uses. The back-end does not
// always send the JSON type a key should have: numbers come as text, truth
// values as 0 and 1, lists as objects of items. These turn such a value into
// the expected type or into nothing; none of them fails. A missing key and
// JSON null are alike.
class BaseModel
{
public:
    // The value under key, or null when the object has no such key (or is
    // not an object).
    static const Json &field(const Json &object, std::string_view key);

    // true/false unchanged; otherwise the text form read as a decimal
    // integer: 1 is true, 0 is false; everything else (2, 1.0, "true") is nothing.
    static std::optional<bool> boolParser(const Json &value);
    static std::optional<bool> boolFieldParser(const Json &object, std::string_view key);

    // The text form of any value but null: 12 gives "12", 2.5 gives "2.5",
    // false gives "false", a text is itself.
    static std::optional<QString> stringParser(const Json &value);
    static std::optional<QString> stringFieldParser(const Json &object, std::string_view key);

    // The key's value read as a number through its text form: "12" is the
    // integer 12, "12.50" the real 12.5, a JSON number keeps its value and
    // kind; "", "abc", null and a missing key give nothing.
    static std::optional<ParsedNumber> numberFieldParser(const Json &object, std::string_view key);
    static std::optional<ParsedNumber> numberParser(const Json &value);

    // A list as it is; an object as the list of its values in the order the
    // object holds them; anything else gives nothing.
    static std::optional<JsonItems> dataAsList(const Json &value);
    static std::optional<JsonItems> dataAsListField(const Json &object, std::string_view key);

    // A present, non-empty text that does not begin with "http" gets the
    // prefix put directly before it; otherwise the text is returned as it is.
    static std::optional<QString> urlLinkParser(const Json &value, const QString &prefix);
    static std::optional<QString> urlLinkParser(const std::optional<QString> &text, const QString &prefix);
};
