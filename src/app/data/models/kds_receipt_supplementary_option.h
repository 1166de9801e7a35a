#pragma once

#include "logic/json_text.h"

#include <optional>

class RestaurantOrderSupplementaryOptionController;

// An add-on of a kitchen ticket line.
class KdsReceiptSupplementaryOption
{
public:
    std::optional<qint64> supplementaryOptionId;
    std::optional<qint64> productSupplementaryId;
    std::optional<qint64> quantity;

    // Each value must be a number (truncated) or null.
    static KdsReceiptSupplementaryOption fromJson(const Json &object);
    // From a line's chosen option: absent ids become 0, an absent quantity 1.
    static KdsReceiptSupplementaryOption fromSupplementaryOption(
        const RestaurantOrderSupplementaryOptionController &option);
    Json toJson() const;
};
