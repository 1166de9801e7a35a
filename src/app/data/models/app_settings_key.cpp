/*
 * Converts one name-and-value entry from and to JSON, with the shared base keys handled first.
 */
#include "data/models/app_settings_key.h"

#include "data/models/model_fields.h"

AppSettingsKey AppSettingsKey::fromJson(const Json &object)
{
    AppSettingsKey out;
    out.readBase(object);
    out.key_name = ModelFields::text(object, "key_name");
    out.key_value = ModelFields::text(object, "key_value");
    return out;
}

Json AppSettingsKey::toJson() const
{
    Json out = baseJson();
    out["key_name"] = ModelFields::value(key_name);
    out["key_value"] = ModelFields::value(key_value);
    return out;
}

// Copies only the two values of this class; id, membership_no and created_at stay as they were.
void AppSettingsKey::updateFrom(const AppSettingsKey &other)
{
    key_name = other.key_name;
    key_value = other.key_value;
}
