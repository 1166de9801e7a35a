#pragma once

#include <QString>

#include <optional>

enum class ProductType { inventoryBased, weightBased, manufactured };

QString toString(ProductType type); // "ProductType.inventoryBased"
QString wireValue(ProductType type); // "inventory_based"
// The member whose wire value equals the text exactly; nothing when none does.
std::optional<ProductType> productTypeFromWire(const std::optional<QString> &wire);
