/*
 * Reads and writes the menu snapshot a cashier sends to its display: products, supplementary
 * options and the VAT rate. Each entry is converted by its own model class, and the snapshot is
 * all or nothing.
 */
#include "data/providers/client_side/models/products_settings_from_cashier.h"

#include <cmath>
#include <exception>

std::optional<ProductsSettingsFromCashier> ProductsSettingsFromCashier::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto products = object.find("products");
    const auto options = object.find("supplementaryOptions");
    const auto vat = object.find("vat");
    // The tests run left to right, so get<double>() is called only on a value known to be a
    // number.
    if (products == object.end() || !products->is_array() || options == object.end() || !options->is_array()
        || vat == object.end() || !vat->is_number() || !std::isfinite(vat->get<double>())) {
        return std::nullopt;
    }
    ProductsSettingsFromCashier snapshot;
    // An entry's fromJson may throw, and that counts like an entry that is not an object: one bad
    // product among 200 gives none, so a caller cannot mistake a shortened menu for the full one.
    try {
        for (const auto &product : *products) {
            if (!product.is_object()) {
                return std::nullopt;
            }
            snapshot.products.append(Product::fromJson(product));
        }
        for (const auto &option : *options) {
            if (!option.is_object()) {
                return std::nullopt;
            }
            snapshot.supplementaryOptions.append(SupplementaryOption::fromJson(option));
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    snapshot.vat = vat->get<double>();
    return snapshot;
}

Json ProductsSettingsFromCashier::toJson() const
{
    // Starting from Json::array() makes an empty menu travel as [], which fromJson accepts; a
    // default Json would be null and be refused.
    Json productList = Json::array();
    for (const Product &product : products) {
        productList.push_back(product.toJson());
    }
    Json optionList = Json::array();
    for (const SupplementaryOption &option : supplementaryOptions) {
        optionList.push_back(option.toJson());
    }
    return Json {{"products", productList}, {"supplementaryOptions", optionList}, {"vat", vat}};
}
