#pragma once

#include "data/models/gift.h"
#include "data/models/redeemed_product.h"

// The result of a gift-code lookup: a gift card or a redeemed product, at
// most one of them. Not written back.
class QuovaGift
{
public:
    QuovaGift() = default;
    // A non-null "gift_card" makes the reply a gift; otherwise a non-null
    // "product_id" makes it a redeemed product; otherwise it holds neither.
    // Throws JsonReadError when the part it takes cannot be read.
    explicit QuovaGift(const Json &reply);

    std::optional<RedeemedProduct> redeemedProduct;
    std::optional<Gift> gift;
};
