/*
 * Maps a pot kind to and from JSON and copies its two names onto an existing instance.
 */
#include "data/models/insurance_pot.h"

#include "data/models/model_fields.h"

InsurancePot InsurancePot::fromJson(const Json &object)
{
    InsurancePot out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    return out;
}

Json InsurancePot::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    return out;
}

// Both names are replaced even when empty in other; the base fields stay as they are.
void InsurancePot::updateFrom(const InsurancePot &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
}
