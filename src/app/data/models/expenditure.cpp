/*
 * Maps an expense kind to and from JSON and copies its two names onto an existing instance.
 */
#include "data/models/expenditure.h"

#include "data/models/model_fields.h"

Expenditure Expenditure::fromJson(const Json &object)
{
    Expenditure out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    return out;
}

Json Expenditure::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    return out;
}

// An empty name in other clears the one here; the base fields are not copied.
void Expenditure::updateFrom(const Expenditure &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
}
