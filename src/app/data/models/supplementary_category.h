#pragma once

#include "data/models/base_restaurant_entity.h"

// A group of add-on options with the bounds the product dialog applies to it
// on one order line (a minimum of 1 or more makes the group required).
class SupplementaryCategory : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    std::optional<qint64> minimum_quantity;
    std::optional<qint64> maximum_quantity;

    static SupplementaryCategory fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const SupplementaryCategory &other);
};
