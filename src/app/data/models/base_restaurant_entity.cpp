/*
 * Reads and writes the three leading keys on behalf of derived models. A model calls a read
 * function before taking its own keys, and adds its keys to the object from baseJson(), as
 * AppSettingsKey does.
 */
#include "data/models/base_restaurant_entity.h"

#include "data/models/model_fields.h"

void BaseRestaurantEntity::readBase(const Json &object)
{
    id = ModelFields::integer(object, "id");
    membership_no = ModelFields::text(object, "membership_no");
    created_at = ModelFields::dateTime(object, "created_at");
}

void BaseRestaurantEntity::readBaseGuarded(const Json &object)
{
    id = ModelFields::integer(object, "id");
    membership_no = ModelFields::text(object, "membership_no");
    // The one difference from readBase: a bad date does not stop the rest of the document from
    // being read.
    created_at = ModelFields::guardedDateTime(object, "created_at");
}

Json BaseRestaurantEntity::baseJson() const
{
    Json out = Json::object();
    out["id"] = ModelFields::value(id);
    out["membership_no"] = ModelFields::value(membership_no);
    out["created_at"] = ModelFields::value(created_at);
    return out;
}
