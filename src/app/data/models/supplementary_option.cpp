/*
 * Converts an add-on option to and from JSON, and derives two things from the current catalogue:
 * the price with VAT and the category the option belongs to. Both are looked up on each call and
 * not stored, so they follow whatever catalogue is current at that moment.
 */
#include "data/models/supplementary_option.h"

#include "data/models/catalogue_reader.h"
#include "data/models/model_fields.h"
#include "data/models/restaurant_settings.h"
#include "data/models/supplementary_category.h"
#include "logic/money_format.h"

SupplementaryOption SupplementaryOption::fromJson(const Json &object)
{
    SupplementaryOption out;
    out.readBase(object);
    out.supplementary_option_id = ModelFields::integer(object, "supplementary_option_id");
    out.product_id = ModelFields::integer(object, "product_id");
    out.supplementary_category_id = ModelFields::integer(object, "supplementary_category_id");
    out.supplementary_option_name = ModelFields::text(object, "supplementary_option_name");
    out.supplementary_option_en_name = ModelFields::text(object, "supplementary_option_en_name");
    out.price = ModelFields::real(object, "price");
    return out;
}

Json SupplementaryOption::toJson() const
{
    Json out = baseJson();
    out["supplementary_option_id"] = ModelFields::value(supplementary_option_id);
    out["product_id"] = ModelFields::value(product_id);
    out["supplementary_category_id"] = ModelFields::value(supplementary_category_id);
    out["supplementary_option_name"] = ModelFields::value(supplementary_option_name);
    out["supplementary_option_en_name"] = ModelFields::value(supplementary_option_en_name);
    out["price"] = ModelFields::value(price);
    return out;
}

void SupplementaryOption::updateFrom(const SupplementaryOption &other)
{
    // Absent values are copied too, so a price missing in the other option clears this one. The
    // base id, which names the pairing, is left alone.
    supplementary_option_id = other.supplementary_option_id;
    product_id = other.product_id;
    supplementary_category_id = other.supplementary_category_id;
    supplementary_option_name = other.supplementary_option_name;
    supplementary_option_en_name = other.supplementary_option_en_name;
    price = other.price;
}

double SupplementaryOption::fullPriceWithTax() const
{
    const auto settings = CatalogueReader::current().restaurantSettings();
    // Without settings the rate falls back to 15, the same value vat_rate starts with.
    const double vat = settings ? settings->vat_rate : 15.0;
    const double p = price.value_or(0);
    // The rate is a percentage: a price of 10 at 15 gives 10 + 0.15 * 10 = 11.5. An absent price
    // was taken as 0 above and gives 0.
    return moneyRoundedToTowDecimals(p + vat / 100 * p);
}

std::shared_ptr<SupplementaryCategory> SupplementaryOption::supplementaryCategory() const
{
    // An empty optional equals another empty one, so an absent id must not reach the comparison
    // below, where it could match a category that has no id either.
    if (!supplementary_category_id) {
        return nullptr;
    }
    const auto &categories = CatalogueReader::current().supplementaryCategories();
    for (const auto &category : categories) {
        // Null entries are skipped, and the first category with the id wins. The result shares
        // ownership with the catalogue's entry, so it is the same object and not a copy.
        if (category && category->id == supplementary_category_id) {
            return category;
        }
    }
    return nullptr;
}
