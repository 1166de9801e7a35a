/*
 * Maps a gift card and its product list to and from JSON and turns the numeric type into an enum
 * member.
 */
#include "data/models/gift_card.h"

#include "data/models/model_fields.h"

GiftCard GiftCard::fromJson(const Json &object)
{
    GiftCard out;
    out.readBase(object);
    out.gift_type = ModelFields::integer(object, "gift_type");
    out.price = ModelFields::real(object, "price");
    out.products = ModelFields::strictObjectList<GiftProduct>(object, "products");
    return out;
}

Json GiftCard::toJson() const
{
    Json out = baseJson();
    out["gift_type"] = ModelFields::value(gift_type);
    out["price"] = ModelFields::value(price);
    out["products"] = ModelFields::list(products);
    return out;
}

// A missing or unknown number counts as money, while gift_type keeps the raw value for writing
// back.
GiftCardType GiftCard::type() const
{
    return giftCardTypeFromWire(gift_type).value_or(GiftCardType::money);
}
