#pragma once

#include "logic/json_text.h"

#include <optional>

// An add-on of a kitchen ticket line.
class KdsReceiptSupplementaryOption
{
public:
    std::optional<qint64> supplementaryOptionId;
    std::optional<qint64> productSupplementaryId;
    std::optional<qint64> quantity;

    // Each value must be a number (truncated) or null.
    static KdsReceiptSupplementaryOption fromJson(const Json &object);
    Json toJson() const;
};
