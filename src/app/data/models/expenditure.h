#pragma once

#include "data/models/base_restaurant_entity.h"

// A kind of expense a cash withdrawal can be booked to.
class Expenditure : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;

    static Expenditure fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const Expenditure &other);
};
