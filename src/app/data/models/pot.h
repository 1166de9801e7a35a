#pragma once

#include "data/models/base_restaurant_entity.h"

// One line of a deposit held by the back-end: how many pots of one kind.
class Pot : public BaseRestaurantEntity
{
public:
    std::optional<qint64> pot_id; // the InsurancePot's id
    std::optional<qint64> amount;

    static Pot fromJson(const Json &object);
    Json toJson() const;
};
