#pragma once

#include "data/models/product.h"
#include "data/models/supplementary_option.h"
#include "logic/json_text.h"

#include <QList>

#include <optional>

// The cashier's menu as its customer display shows it.
class ProductsSettingsFromCashier
{
public:
    QList<Product> products;
    QList<SupplementaryOption> supplementaryOptions;
    double vat = 15; // percent

    // None unless both lists and a number are there and every entry reads.
    static std::optional<ProductsSettingsFromCashier> fromJson(const Json &object);
    Json toJson() const;
};
