/*
 * Maps a deposit and its pots to and from JSON, copies it onto an existing instance and interprets
 * its status. The status is held as the raw text, so a value this program does not know survives a
 * read and a write. Only the status() call turns it into an enum member.
 */
#include "data/models/insurance.h"

#include "data/models/model_fields.h"

Insurance Insurance::fromJson(const Json &object)
{
    Insurance out;
    out.readBase(object);
    out.invoice_number = ModelFields::text(object, "invoice_number");
    out.order_id = ModelFields::text(object, "order_id");
    out.customer_name = ModelFields::text(object, "customer_name");
    out.customer_phone = ModelFields::text(object, "customer_phone");
    // The member is named status_text because status() takes the JSON key's name.
    out.status_text = ModelFields::text(object, "status");
    out.full_price = ModelFields::real(object, "full_price");
    out.returned_price = ModelFields::real(object, "returned_price");
    out.pots = ModelFields::objectList<Pot>(object, "pots");
    return out;
}

Json Insurance::toJson() const
{
    Json out = baseJson();
    out["invoice_number"] = ModelFields::value(invoice_number);
    out["order_id"] = ModelFields::value(order_id);
    out["customer_name"] = ModelFields::value(customer_name);
    out["customer_phone"] = ModelFields::value(customer_phone);
    out["status"] = ModelFields::value(status_text);
    out["full_price"] = ModelFields::value(full_price);
    out["returned_price"] = ModelFields::value(returned_price);
    out["pots"] = ModelFields::list(pots);
    return out;
}

// Replaces the pot list as a whole rather than merging it; the base fields of this object stay as
// they are.
void Insurance::updateFrom(const Insurance &other)
{
    invoice_number = other.invoice_number;
    order_id = other.order_id;
    customer_name = other.customer_name;
    customer_phone = other.customer_phone;
    status_text = other.status_text;
    full_price = other.full_price;
    returned_price = other.returned_price;
    pots = other.pots;
}

// For example "partial returned" gives partialReturned, while "Returned" with a capital matches
// nothing and reads as notReturned.
InsuranceStatus Insurance::status() const
{
    return insuranceStatusFromWire(status_text).value_or(InsuranceStatus::notReturned);
}
