/*
 * Reads and writes the staff session as a JSON object of five keys, with the user nested inside
 * it. Both directions use the same key names, so a session written by toJson() can be read back by
 * fromJson().
 */
#include "data/models/auth.h"

#include "data/models/model_fields.h"

Auth Auth::fromJson(const Json &object)
{
    ModelFields::requireObject(object, "session");
    Auth out;
    out.staffNumberBeforeLogin = ModelFields::strictText(object, "staffNumberBeforeLogin");
    out.token = ModelFields::strictText(object, "token");
    out.user = ModelFields::nested<User>(object, "user");
    out.loggedInAt = ModelFields::dateTime(object, "loggedInAt");
    // A missing value becomes false, since this member is a plain bool while the other four can be
    // absent.
    out.isUnauthenticated = ModelFields::strictTruth(object, "isUnauthenticated").value_or(false);
    return out;
}

Json Auth::toJson() const
{
    Json out = Json::object();
    out["staffNumberBeforeLogin"] = ModelFields::value(staffNumberBeforeLogin);
    out["token"] = ModelFields::value(token);
    out["user"] = ModelFields::nestedValue(user);
    out["loggedInAt"] = ModelFields::value(loggedInAt);
    out["isUnauthenticated"] = ModelFields::value(isUnauthenticated);
    return out;
}
