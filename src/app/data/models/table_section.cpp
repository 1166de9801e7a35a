/*
 * Converts a dining-room section from and to JSON, with the inherited fields handled by readBase()
 * and baseJson().
 */
#include "data/models/table_section.h"

#include "data/models/model_fields.h"

TableSection TableSection::fromJson(const Json &object)
{
    TableSection out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    return out;
}

Json TableSection::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    return out;
}

// Copies the two names only; the inherited fields of this object stay as they are.
void TableSection::updateFrom(const TableSection &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
}
