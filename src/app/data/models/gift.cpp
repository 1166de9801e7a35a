/*
 * Maps a gift code with its nested card to and from JSON and tells from the status whether it can
 * be used.
 */
#include "data/models/gift.h"

#include "data/models/model_fields.h"

Gift Gift::fromJson(const Json &object)
{
    Gift out;
    out.readBase(object);
    out.gift_code = ModelFields::text(object, "gift_code");
    out.status = ModelFields::text(object, "status");
    out.gift_card = ModelFields::nested<GiftCard>(object, "gift_card");
    return out;
}

Json Gift::toJson() const
{
    Json out = baseJson();
    out["gift_code"] = ModelFields::value(gift_code);
    out["status"] = ModelFields::value(status);
    out["gift_card"] = ModelFields::nestedValue(gift_card);
    return out;
}

// The match is exact and case-sensitive; a missing status gives false.
bool Gift::isValid() const
{
    return status == QLatin1String("sent");
}
