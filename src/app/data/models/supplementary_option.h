#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/supplementary_category.h"

#include <memory>

// An add-on option offered with one product. The document's "id" names the
// pairing of option and product (an order line's product-option id);
// "supplementary_option_id" names the option itself.
class SupplementaryOption : public BaseRestaurantEntity
{
public:
    std::optional<qint64> supplementary_option_id;
    std::optional<qint64> product_id;
    std::optional<qint64> supplementary_category_id;
    std::optional<QString> supplementary_option_name; // Arabic
    std::optional<QString> supplementary_option_en_name;
    std::optional<double> price;

    static SupplementaryOption fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const SupplementaryOption &other);

    // Price of one unit with VAT, rounded to cents; options carry no tobacco fee.
    double fullPriceWithTax() const;
    // The catalogue's category of this option, or nothing.
    std::shared_ptr<SupplementaryCategory> supplementaryCategory() const;
};
