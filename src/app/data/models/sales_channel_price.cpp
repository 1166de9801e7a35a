/*
 * Reads and writes one channel's price entry and answers two questions about a list of such
 * entries: which price applies in a channel, and which channels are listed.
 */
#include "data/models/sales_channel_price.h"

#include "data/models/model_fields.h"

SalesChannelPrice SalesChannelPrice::fromJson(const Json &object)
{
    SalesChannelPrice out;
    out.readBase(object);
    out.sales_channel_id = ModelFields::integer(object, "sales_channel_id");
    out.discounted_price = ModelFields::real(object, "discounted_price");
    return out;
}

Json SalesChannelPrice::toJson() const
{
    Json out = baseJson();
    out["sales_channel_id"] = ModelFields::value(sales_channel_id);
    out["discounted_price"] = ModelFields::value(discounted_price);
    return out;
}

// With an own price of 20 and one entry of 18 for channel 3, channel 3 gives 18, while channel 5
// or no channel gives 20.
std::optional<double> SalesChannelPrice::priceFor(const std::optional<QList<SalesChannelPrice>> &prices,
    const std::optional<double> &ownPrice, const std::optional<qint64> &salesChannelId)
{
    if (salesChannelId && prices) {
        for (const SalesChannelPrice &entry : *prices) {
            if (entry.sales_channel_id == salesChannelId) {
                if (entry.discounted_price) {
                    return entry.discounted_price;
                }
                // The first entry of the channel decides: if it has no price, a later duplicate is
                // not consulted.
                break;
            }
        }
    }
    return ownPrice;
}

std::optional<std::set<std::optional<qint64>>> SalesChannelPrice::channelIds(
    const std::optional<QList<SalesChannelPrice>> &prices)
{
    if (!prices) {
        return std::nullopt;
    }
    // Duplicate ids collapse into one member, and an empty list gives an empty set rather than
    // nothing.
    std::set<std::optional<qint64>> ids;
    for (const SalesChannelPrice &entry : *prices) {
        ids.insert(entry.sales_channel_id);
    }
    return ids;
}
