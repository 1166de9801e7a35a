#pragma once

#include "data/models/base_restaurant_entity.h"

// A driver who takes delivery orders; the order keeps the worker's id and name.
class DeliveryWorker : public BaseRestaurantEntity
{
public:
    std::optional<QString> name;
    std::optional<QString> phone_number;
    std::optional<QString> email;

    static DeliveryWorker fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const DeliveryWorker &other);
};
