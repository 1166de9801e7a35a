#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/product.h"
#include "data/models/redeemed_product_code_status.h"

// A product bought with loyalty points.
class RedeemedProduct : public BaseRestaurantEntity
{
public:
    std::optional<qint64> product_id;
    std::optional<qint64> product_size_id;
    std::optional<qint64> points_used;
    std::optional<QString> code;
    // "status": the wire value of RedeemedProductCodeStatus as it came.
    std::optional<QString> status_text;
    std::optional<Product> product;

    // A "product" that is not an object fails the read.
    static RedeemedProduct fromJson(const Json &object);
    Json toJson() const;

    // Nothing when the stored text matches no member (so "Pending" gives nothing).
    std::optional<RedeemedProductCodeStatus> status() const;
};
