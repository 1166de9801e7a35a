#pragma once

#include "data/models/base_restaurant_entity.h"

// A kind of returnable pot a deposit is taken for.
class InsurancePot : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;

    static InsurancePot fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const InsurancePot &other);
};
