/*
 * Maps a menu category to and from JSON and copies its fields onto an existing instance, with the
 * image link passing through a converter in each JSON direction.
 */
#include "data/models/category.h"

#include "data/models/model_fields.h"
#include "data/models/url_prefix_fixer.h"

Category Category::fromJson(const Json &object)
{
    Category out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.image = ModelFields::imageLink(object, "image");
    return out;
}

Json Category::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["image"] = ModelFields::value(UrlPrefixFixer::shared().toJson(image));
    return out;
}

// Copies just the fields declared in Category; the base part of this object keeps its own values.
void Category::updateFrom(const Category &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
    image = other.image;
}
