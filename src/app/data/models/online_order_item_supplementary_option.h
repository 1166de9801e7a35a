#pragma once

#include "data/models/base_restaurant_entity.h"

// An add-on of an online order line.
class OnlineOrderItemSupplementaryOption : public BaseRestaurantEntity
{
public:
    // Equals a catalogue SupplementaryOption's "supplementary_option_id".
    std::optional<qint64> supplementary_option_id;
    // Equals a catalogue SupplementaryOption's "id" (option on that product).
    std::optional<qint64> product_supplementary_id;
    std::optional<qint64> quantity;
    std::optional<double> unit_price;
    std::optional<double> tax_value;
    std::optional<double> tobacco_tax_value;
    std::optional<double> full_price;

    static OnlineOrderItemSupplementaryOption fromJson(const Json &object);
    Json toJson() const;
};
