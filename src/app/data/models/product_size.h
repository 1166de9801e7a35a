#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/sales_channel_price.h"

#include <QList>

#include <set>

// One size of a product, nested in the product's "product_size".
class ProductSize : public BaseRestaurantEntity
{
public:
    std::optional<qint64> product_id;
    std::optional<QString> ar_size;
    std::optional<QString> en_size;
    std::optional<double> final_price;
    std::optional<double> discounted_price;
    std::optional<QList<SalesChannelPrice>> product_sales_channels;
    // "quantity": the size's stock on the back-end.
    std::optional<qint64> backend_quantity;

    static ProductSize fromJson(const Json &object);
    Json toJson() const;

    // Selling price without VAT in the channel (or the size's own price).
    std::optional<double> price(std::optional<qint64> salesChannelId = std::nullopt) const;
    // Stock still available on this station: the back-end's stock less what
    // this station has used since the products were loaded.
    qint64 quantity() const;
    std::optional<std::set<std::optional<qint64>>> salesChannelIds() const;
};
