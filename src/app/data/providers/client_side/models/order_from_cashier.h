#pragma once

#include "logic/json_text.h"

#include <optional>

// An order as the cashier mirrors it to its customer display: the order's
// upload document. That document writes most numbers as texts; reading it
// turns them back into numbers (parseMap / parseList).
class OrderFromCashier
{
public:
    Json order = Json::object();

    // None unless the value is an object holding the object "order"; that
    // object's numbers are restored.
    static std::optional<OrderFromCashier> fromJson(Json object);
    Json toJson() const { return Json {{"order", order}}; }

    // Walks the value in place and replaces each text that reads in full as a
    // number (white space around it ignored: a signed decimal integer, a
    // hexadecimal integer after "0x", or a decimal with fraction or exponent)
    // by that number: whole numbers as 64-bit integers. A text stays a text
    // when it is an identifier (invoice numbers, phone numbers, codes: see
    // isIdentifierKey) or when the number would not give it back: a leading
    // zero, more digits than a 64-bit integer holds, a real that is not finite.
    static void parseMap(Json &object);
    static void parseList(Json &list);
    // The number a text stands for, or none.
    static std::optional<Json> numberFromText(const std::string &text);
    static bool isIdentifierKey(const std::string &key);
};
