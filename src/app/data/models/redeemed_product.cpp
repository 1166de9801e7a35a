/*
 * Converts a redeemed product between JSON and its fields, with the full product nested inside
 * when there is one. The status is kept as raw text and matched to the enum only when status() is
 * called.
 */
#include "data/models/redeemed_product.h"

#include "data/models/model_fields.h"

RedeemedProduct RedeemedProduct::fromJson(const Json &object)
{
    RedeemedProduct out;
    out.readBase(object);
    out.product_id = ModelFields::integer(object, "product_id");
    out.product_size_id = ModelFields::integer(object, "product_size_id");
    out.points_used = ModelFields::integer(object, "points_used");
    out.code = ModelFields::text(object, "code");
    // Keeping the text means an unknown status such as "shipped" is still written back unchanged
    // by toJson, although status() gives nothing for it.
    out.status_text = ModelFields::text(object, "status");
    out.product = ModelFields::nested<Product>(object, "product");
    return out;
}

Json RedeemedProduct::toJson() const
{
    Json out = baseJson();
    out["product_id"] = ModelFields::value(product_id);
    out["product_size_id"] = ModelFields::value(product_size_id);
    out["points_used"] = ModelFields::value(points_used);
    out["code"] = ModelFields::value(code);
    out["status"] = ModelFields::value(status_text);
    out["product"] = ModelFields::nestedValue(product);
    return out;
}

std::optional<RedeemedProductCodeStatus> RedeemedProduct::status() const
{
    return redeemedProductCodeStatusFromWire(status_text);
}
