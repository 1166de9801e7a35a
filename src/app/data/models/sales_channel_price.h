#pragma once

#include "data/models/base_restaurant_entity.h"

#include <QList>

#include <set>

// A product's or size's selling price in one sales channel.
class SalesChannelPrice : public BaseRestaurantEntity
{
public:
    std::optional<qint64> sales_channel_id;
    // Absent: the product's or size's own "discounted_price" applies.
    std::optional<double> discounted_price;

    static SalesChannelPrice fromJson(const Json &object);
    Json toJson() const;

    // The price rule of products and sizes: the channel's entry price when a
    // channel is given and its entry has a price, otherwise the own price.
    static std::optional<double> priceFor(const std::optional<QList<SalesChannelPrice>> &prices,
        const std::optional<double> &ownPrice, const std::optional<qint64> &salesChannelId);
    // The channel ids of the entries (an entry without one gives an absent
    // member); nothing when there is no list.
    static std::optional<std::set<std::optional<qint64>>> channelIds(
        const std::optional<QList<SalesChannelPrice>> &prices);
};
