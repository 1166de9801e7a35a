/*
 * Reads one size of a product from JSON, writes it back under the same keys, and works out its
 * price and remaining stock. The base keys go through readBase and baseJson, so fromJson and
 * toJson must be changed in pairs for a field to survive a round trip. Channel questions are
 * handed to SalesChannelPrice, and stock is combined with the usage counted by the current
 * CatalogueReader.
 */
#include "data/models/product_size.h"

#include "data/models/catalogue_reader.h"
#include "data/models/model_fields.h"

ProductSize ProductSize::fromJson(const Json &object)
{
    ProductSize out;
    out.readBase(object);
    out.product_id = ModelFields::integer(object, "product_id");
    out.ar_size = ModelFields::text(object, "ar_size");
    out.en_size = ModelFields::text(object, "en_size");
    out.final_price = ModelFields::real(object, "final_price");
    out.discounted_price = ModelFields::real(object, "discounted_price");
    out.product_sales_channels = ModelFields::objectList<SalesChannelPrice>(object, "product_sales_channels");
    out.backend_quantity = ModelFields::integer(object, "quantity");
    return out;
}

Json ProductSize::toJson() const
{
    Json out = baseJson();
    out["product_id"] = ModelFields::value(product_id);
    out["ar_size"] = ModelFields::value(ar_size);
    out["en_size"] = ModelFields::value(en_size);
    out["final_price"] = ModelFields::value(final_price);
    out["discounted_price"] = ModelFields::value(discounted_price);
    out["product_sales_channels"] = ModelFields::list(product_sales_channels);
    out["quantity"] = ModelFields::value(backend_quantity);
    return out;
}

std::optional<double> ProductSize::price(std::optional<qint64> salesChannelId) const
{
    // The size's own price offered here is discounted_price; final_price plays no part.
    return SalesChannelPrice::priceFor(product_sales_channels, discounted_price, salesChannelId);
}

qint64 ProductSize::quantity() const
{
    // A size without an id cannot be looked up, so nothing counts as used. With stock 10 and 3
    // used the result is 7; with stock absent it is -3, so callers must expect negative values.
    const qint64 used = id ? CatalogueReader::current().sizeUsedQuantity(*id) : 0;
    return backend_quantity.value_or(0) - used;
}

std::optional<std::set<std::optional<qint64>>> ProductSize::salesChannelIds() const
{
    return SalesChannelPrice::channelIds(product_sales_channels);
}
