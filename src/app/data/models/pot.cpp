/*
 * Converts a deposit line to and from JSON; both directions must use the same keys for values to
 * survive a round trip.
 */
#include "data/models/pot.h"

#include "data/models/model_fields.h"

Pot Pot::fromJson(const Json &object)
{
    Pot out;
    out.readBase(object);
    out.pot_id = ModelFields::integer(object, "pot_id");
    out.amount = ModelFields::integer(object, "amount");
    return out;
}

Json Pot::toJson() const
{
    Json out = baseJson();
    out["pot_id"] = ModelFields::value(pot_id);
    out["amount"] = ModelFields::value(amount);
    return out;
}
