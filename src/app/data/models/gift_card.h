#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/gift_card_type.h"
#include "data/models/gift_product.h"

#include <QList>

// The card of a gift code: money to spend or products to receive.
class GiftCard : public BaseRestaurantEntity
{
public:
    std::optional<qint64> gift_type;
    std::optional<double> price; // the amount of a money gift
    std::optional<QList<GiftProduct>> products;

    // "products" must be a JSON list or null; an object there fails the read.
    static GiftCard fromJson(const Json &object);
    Json toJson() const;

    GiftCardType type() const;
};
