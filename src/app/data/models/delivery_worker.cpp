/*
 * Maps a delivery worker to and from JSON and copies the contact fields onto an existing instance.
 */
#include "data/models/delivery_worker.h"

#include "data/models/model_fields.h"

DeliveryWorker DeliveryWorker::fromJson(const Json &object)
{
    DeliveryWorker out;
    out.readBase(object);
    out.name = ModelFields::text(object, "name");
    out.phone_number = ModelFields::text(object, "phone_number");
    out.email = ModelFields::text(object, "email");
    return out;
}

Json DeliveryWorker::toJson() const
{
    Json out = baseJson();
    out["name"] = ModelFields::value(name);
    out["phone_number"] = ModelFields::value(phone_number);
    out["email"] = ModelFields::value(email);
    return out;
}

// Overwrites all three fields, also with empty ones, so a phone number missing in other is cleared
// here; the base part stays untouched.
void DeliveryWorker::updateFrom(const DeliveryWorker &other)
{
    name = other.name;
    phone_number = other.phone_number;
    email = other.email;
}
