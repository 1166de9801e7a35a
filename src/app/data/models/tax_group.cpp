/*
 * Converts a tax group from and to JSON, and copies its names and rate between objects.
 */
#include "data/models/tax_group.h"

#include "data/models/model_fields.h"

TaxGroup TaxGroup::fromJson(const Json &object)
{
    TaxGroup out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    // A missing rate becomes 0, so toJson() then writes 0 instead of leaving it absent.
    out.rate = ModelFields::real(object, "rate", 0);
    return out;
}

Json TaxGroup::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["rate"] = ModelFields::value(std::optional<double>(rate));
    return out;
}

void TaxGroup::updateFrom(const TaxGroup &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
    rate = other.rate;
}
