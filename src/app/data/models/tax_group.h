#pragma once

#include "data/models/base_restaurant_entity.h"

// A VAT rate for expenses; a withdrawal keeps the chosen group's rate.
class TaxGroup : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    double rate = 0;

    static TaxGroup fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const TaxGroup &other);
};
