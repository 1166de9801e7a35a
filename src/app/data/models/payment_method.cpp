/*
 * Converts payment methods to and from JSON and manages the amounts typed in for them.
 */
#include "data/models/payment_method.h"

#include "data/models/model_fields.h"

PaymentMethod PaymentMethod::fromJson(const Json &object)
{
    PaymentMethod out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.type = ModelFields::integer(object, "type");
    return out;
}

Json PaymentMethod::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["type"] = ModelFields::value(type);
    return out;
}

void PaymentMethod::updateFrom(const PaymentMethod &other)
{
    // The base fields and the typed-in amounts are left alone, so refreshing the names or type
    // does not disturb a payment being entered.
    ar_name = other.ar_name;
    en_name = other.en_name;
    type = other.type;
}

bool PaymentMethod::isMada() const
{
    // An absent English name gives false; "Mada Card" becomes "mada card" and matches.
    return en_name && en_name->toLower().contains(QLatin1String("mada"));
}

void PaymentMethod::clearInputData()
{
    inputtedAmount.reset();
    remainingAmount.reset();
    nearPayCustomerReferenceNumber.reset();
    nearPayTransactionUuid.reset();
}
