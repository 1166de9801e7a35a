#pragma once

#include "data/models/base_restaurant_entity.h"

// What a products gift card gives: one size of a catalogue product.
class GiftProduct : public BaseRestaurantEntity
{
public:
    std::optional<qint64> product_size_id;

    static GiftProduct fromJson(const Json &object);
    Json toJson() const;
};
