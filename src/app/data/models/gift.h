#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/gift_card.h"

// A gift code of the loyalty programme.
class Gift : public BaseRestaurantEntity
{
public:
    std::optional<QString> gift_code;
    std::optional<QString> status; // "sent": the gift can be used
    std::optional<GiftCard> gift_card;

    // A "gift_card" that is not an object fails the read.
    static Gift fromJson(const Json &object);
    Json toJson() const;

    bool isValid() const;
};
