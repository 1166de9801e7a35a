/*
 * Converts an add-on group between its JSON document and typed fields, with the base class
 * handling the shared keys. Another group's names and quantity bounds can also be copied over an
 * existing instance.
 */
#include "data/models/supplementary_category.h"

#include "data/models/model_fields.h"

SupplementaryCategory SupplementaryCategory::fromJson(const Json &object)
{
    SupplementaryCategory out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.minimum_quantity = ModelFields::integer(object, "minimum_quantity");
    out.maximum_quantity = ModelFields::integer(object, "maximum_quantity");
    return out;
}

Json SupplementaryCategory::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["minimum_quantity"] = ModelFields::value(minimum_quantity);
    out["maximum_quantity"] = ModelFields::value(maximum_quantity);
    return out;
}

void SupplementaryCategory::updateFrom(const SupplementaryCategory &other)
{
    // All four fields are overwritten, so a bound absent in the other group clears the one held
    // here. The id stays as it was.
    ar_name = other.ar_name;
    en_name = other.en_name;
    minimum_quantity = other.minimum_quantity;
    maximum_quantity = other.maximum_quantity;
}
