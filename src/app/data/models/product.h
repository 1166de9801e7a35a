#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/product_size.h"
#include "data/models/product_type.h"
#include "data/models/sales_channel_price.h"

#include <QList>

#include <set>

// A menu item. Prices are riyals without VAT and tobacco fee; for a
// weight-based product every price is per gram.
class Product : public BaseRestaurantEntity
{
public:
    std::optional<qint64> category_id;
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    std::optional<QString> bar_code;
    std::optional<QString> description;
    // "quantity": stock held by the back-end; absent means not tracked.
    std::optional<qint64> backend_quantity;
    std::optional<QString> product_type;
    QString image;
    std::optional<double> final_price;
    std::optional<double> discounted_price;
    std::optional<QList<SalesChannelPrice>> product_sales_channels;
    bool has_tobacco_fees = false;
    std::optional<QList<ProductSize>> product_size;

    // The id comes from "id", or from "product_id" when "id" is missing or
    // null (documents that embed a product name it so); only "id" is written.
    static Product fromJson(const Json &object);
    Json toJson() const;
    // Takes every field but the three base keys.
    void updateFrom(const Product &other);

    ProductType productType() const;
    bool isWeightProduct() const;
    // Stock is tracked: a quantity is known and the product is not weighed.
    bool isQuantityProduct() const;
    bool hasSizes() const;
    // Stock still available on this station.
    qint64 quantity() const;
    bool isUnavailableBecauseOfQuantity() const;
    std::optional<std::set<std::optional<qint64>>> salesChannelIds() const;

    // Selling price without VAT: the channel's price when it has one.
    std::optional<double> price(std::optional<qint64> salesChannelId = std::nullopt) const;
    // Price with tobacco fee and VAT, not rounded.
    double fullPriceWithTax(std::optional<qint64> salesChannelId = std::nullopt) const;
    // List price with tobacco fee and VAT, not rounded; nothing without a list price.
    std::optional<double> fullOriginalPriceWithTax() const;
    // The size's price with the product's tobacco fee and VAT, rounded to cents.
    double fullPriceWithTaxForSize(std::optional<qint64> salesChannelId, const ProductSize &size) const;
    std::optional<double> fullOriginalPriceWithTaxForSize(const ProductSize &size) const;

private:
    // Tobacco fee of one unit, always from the product's own channel price.
    double _tobaccoValueOnItem(std::optional<qint64> salesChannelId) const;
};
