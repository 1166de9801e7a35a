#pragma once

#include "logic/json_text.h"

#include <optional>

// Reading the records the display mirrors from the cashier, whose fields may
// be missing or of another type.
class MirroredRecord
{
public:
    // The field's number, when the record is an object holding one there.
    static std::optional<double> number(const Json &object, const char *key);
};
