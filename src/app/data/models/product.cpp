/*
 * Holds a product's data and derives its stock and selling prices. JSON fills the fields; the
 * current CatalogueReader supplies what the product does not store: quantities already used and
 * the restaurant's settings. Prices are built in a fixed order: the channel or size price, plus
 * the tobacco fee, then VAT on the sum. Results are computed afresh on each call, so they follow
 * the catalogue's present state.
 */
#include "data/models/product.h"

#include "data/models/catalogue_reader.h"
#include "data/models/model_fields.h"
#include "data/models/restaurant_settings.h"
#include "data/models/url_prefix_fixer.h"
#include "logic/money_format.h"

#include <algorithm>
#include <cmath>

namespace {
const CatalogueReader &catalogue()
{
    return CatalogueReader::current();
}

// vat is a percentage: 100 at 15 gives 115.
double withVat(double amount, double vat)
{
    return amount + vat / 100 * amount;
}
} // namespace

Product Product::fromJson(const Json &object)
{
    Product out;
    out.readBase(object);
    // Some objects carry their id under "product_id"; it is consulted only when the base read
    // found none.
    if (!out.id) {
        out.id = ModelFields::integer(object, "product_id");
    }
    out.category_id = ModelFields::integer(object, "category_id");
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.bar_code = ModelFields::text(object, "bar_code");
    out.description = ModelFields::text(object, "description");
    // Stored under another name because quantity() is the remaining stock, not the figure
    // received.
    out.backend_quantity = ModelFields::integer(object, "quantity");
    out.product_type = ModelFields::text(object, "product_type");
    out.image = ModelFields::imageLink(object, "image");
    out.final_price = ModelFields::real(object, "final_price");
    out.discounted_price = ModelFields::real(object, "discounted_price");
    out.product_sales_channels = ModelFields::objectList<SalesChannelPrice>(object, "product_sales_channels");
    out.has_tobacco_fees = ModelFields::truth(object, "has_tobacco_fees", false);
    out.product_size = ModelFields::objectList<ProductSize>(object, "product_size");
    return out;
}

Json Product::toJson() const
{
    Json out = baseJson();
    out["category_id"] = ModelFields::value(category_id);
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["bar_code"] = ModelFields::value(bar_code);
    out["description"] = ModelFields::value(description);
    out["quantity"] = ModelFields::value(backend_quantity);
    out["product_type"] = ModelFields::value(product_type);
    // The link goes back through UrlPrefixFixer rather than being written as held in memory.
    out["image"] = ModelFields::value(UrlPrefixFixer::shared().toJson(image));
    out["final_price"] = ModelFields::value(final_price);
    out["discounted_price"] = ModelFields::value(discounted_price);
    out["product_sales_channels"] = ModelFields::list(product_sales_channels);
    out["has_tobacco_fees"] = ModelFields::value(has_tobacco_fees);
    out["product_size"] = ModelFields::list(product_size);
    return out;
}

// Copies the product's own fields but none of the base class, so this object keeps its id.
void Product::updateFrom(const Product &other)
{
    category_id = other.category_id;
    ar_name = other.ar_name;
    en_name = other.en_name;
    bar_code = other.bar_code;
    description = other.description;
    backend_quantity = other.backend_quantity;
    product_type = other.product_type;
    image = other.image;
    final_price = other.final_price;
    discounted_price = other.discounted_price;
    product_sales_channels = other.product_sales_channels;
    has_tobacco_fees = other.has_tobacco_fees;
    product_size = other.product_size;
}

ProductType Product::productType() const
{
    // A type that maps to no member counts as inventory based, which makes the product
    // stock-limited once it has a backend quantity.
    return productTypeFromWire(product_type).value_or(ProductType::inventoryBased);
}

bool Product::isWeightProduct() const
{
    return productType() == ProductType::weightBased;
}

bool Product::isQuantityProduct() const
{
    // Without a backend quantity there is no stock to count, so the product is never blocked for
    // lack of it.
    if (!backend_quantity) {
        return false;
    }
    const ProductType type = productType();
    return type == ProductType::manufactured || type == ProductType::inventoryBased;
}

bool Product::hasSizes() const
{
    return product_size && !product_size->isEmpty();
}

qint64 Product::quantity() const
{
    // With 10 from the back-end and 3 used the result is 7. Nothing clamps it, so it turns
    // negative when more is used than was received; a product without an id has no recorded use.
    const qint64 used = id ? catalogue().productUsedQuantity(*id) : 0;
    return backend_quantity.value_or(0) - used;
}

bool Product::isUnavailableBecauseOfQuantity() const
{
    // Products with sizes are exempt, whatever their own quantity says.
    return isQuantityProduct() && !hasSizes() && quantity() < 1;
}

std::optional<std::set<std::optional<qint64>>> Product::salesChannelIds() const
{
    return SalesChannelPrice::channelIds(product_sales_channels);
}

std::optional<double> Product::price(std::optional<qint64> salesChannelId) const
{
    return SalesChannelPrice::priceFor(product_sales_channels, discounted_price, salesChannelId);
}

// Returns the fee before VAT. In percentage mode it is a share of the channel price, raised to the
// minimum: at 100 percent with a minimum of 25, a price of 40 gives 40 and a price of 10 gives 25.
// In other modes it is the fixed tobacco_price.
double Product::_tobaccoValueOnItem(std::optional<qint64> salesChannelId) const
{
    const auto settings = catalogue().restaurantSettings();
    if (!settings || !settings->tobacco || !has_tobacco_fees) {
        return 0;
    }
    if (settings->tobaccoPriceMode() != TobaccoPriceMode::percentage) {
        return settings->tobacco_price.value_or(25);
    }
    const double p = price(salesChannelId).value_or(0);
    const double r = settings->tobacco_price.value_or(100);
    const double share = p * r / 100;
    // std::max compares with <, so its result for NaN would depend on the argument order;
    // returning early passes NaN on explicitly.
    if (std::isnan(share)) {
        return share;
    }
    return std::max(share, settings->minimum_tobacco_price);
}

namespace {
double currentVat()
{
    const auto settings = catalogue().restaurantSettings();
    // Falls back to 15 percent while no settings are loaded.
    return settings ? settings->vat_rate : 15.0;
}
} // namespace

// The fee is taxed too: price 100 plus fee 25 at 15 percent gives 143.75. A missing price counts
// as 0, leaving just the taxed fee, and the result is not rounded.
double Product::fullPriceWithTax(std::optional<qint64> salesChannelId) const
{
    const double t = _tobaccoValueOnItem(salesChannelId);
    const double s = price(salesChannelId).value_or(0) + t;
    return withVat(s, currentVat());
}

std::optional<double> Product::fullOriginalPriceWithTax() const
{
    // The fee is worked out without a sales channel and, in percentage mode, from price() rather
    // than from final_price.
    const double t = _tobaccoValueOnItem(std::nullopt);
    if (!final_price) {
        return std::nullopt;
    }
    return withVat(*final_price + t, currentVat());
}

double Product::fullPriceWithTaxForSize(std::optional<qint64> salesChannelId, const ProductSize &size) const
{
    // The percentage fee is based on the product's price, not on the size's.
    const double t = _tobaccoValueOnItem(salesChannelId);
    const double s = size.price(salesChannelId).value_or(0) + t;
    // Rounding comes last, after VAT: 9.99 without a fee at 15 percent is 11.4885 and becomes
    // 11.49.
    return moneyRoundedToTowDecimals(withVat(s, currentVat()));
}

std::optional<double> Product::fullOriginalPriceWithTaxForSize(const ProductSize &size) const
{
    const double t = _tobaccoValueOnItem(std::nullopt);
    // No original price for the size means no result, rather than a price made of the fee alone.
    if (!size.final_price) {
        return std::nullopt;
    }
    return moneyRoundedToTowDecimals(withVat(*size.final_price + t, currentVat()));
}
