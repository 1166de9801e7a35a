/*
 * Maps one gifted product size to and from JSON, adding just the size id to the base fields.
 */
#include "data/models/gift_product.h"

#include "data/models/model_fields.h"

GiftProduct GiftProduct::fromJson(const Json &object)
{
    GiftProduct out;
    out.readBase(object);
    out.product_size_id = ModelFields::integer(object, "product_size_id");
    return out;
}

Json GiftProduct::toJson() const
{
    Json out = baseJson();
    out["product_size_id"] = ModelFields::value(product_size_id);
    return out;
}
