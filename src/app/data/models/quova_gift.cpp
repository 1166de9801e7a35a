/*
 * Sorts a gift lookup reply into one of two results, testing "gift_card" first so that a reply
 * carrying both keys becomes a gift.
 */
#include "data/models/quova_gift.h"

#include "data/models/base_model.h"
#include "data/models/model_fields.h"

QuovaGift::QuovaGift(const Json &reply)
{
    ModelFields::requireObject(reply, "gift lookup reply");
    if (!BaseModel::field(reply, "gift_card").is_null()) {
        // The whole reply is passed on, not just the value of "gift_card".
        gift = Gift::fromJson(reply);
    } else if (!BaseModel::field(reply, "product_id").is_null()) {
        redeemedProduct = RedeemedProduct::fromJson(reply);
    }
}
