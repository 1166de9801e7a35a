/*
 * Converts a sales channel between its JSON document and typed fields, leaving the shared keys to
 * the base class in both directions. updateFrom overwrites an existing instance with another
 * channel's values.
 */
#include "data/models/sales_channel.h"

#include "data/models/model_fields.h"
#include "data/models/url_prefix_fixer.h"

SalesChannel SalesChannel::fromJson(const Json &object)
{
    SalesChannel out;
    out.readBase(object);
    out.payment_id = ModelFields::integer(object, "payment_id");
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.logo = ModelFields::imageLink(object, "logo");
    out.is_delivery_app = ModelFields::truth(object, "is_delivery_app", true);
    return out;
}

Json SalesChannel::toJson() const
{
    Json out = baseJson();
    out["payment_id"] = ModelFields::value(payment_id);
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    // The link passes through the shared prefix fixer on its way out, so the written text can
    // differ from the logo held in memory.
    out["logo"] = ModelFields::value(UrlPrefixFixer::shared().toJson(logo));
    out["is_delivery_app"] = ModelFields::value(is_delivery_app);
    return out;
}

void SalesChannel::updateFrom(const SalesChannel &other)
{
    // The base fields, id included, are not copied, so the target keeps its own identity.
    payment_id = other.payment_id;
    ar_name = other.ar_name;
    en_name = other.en_name;
    logo = other.logo;
    is_delivery_app = other.is_delivery_app;
}
