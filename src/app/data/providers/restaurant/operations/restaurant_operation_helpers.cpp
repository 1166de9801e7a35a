/*
 * Looks up the services that order operations call, afresh on each call through the root context,
 * and builds the small values they answer with. Nothing is cached here, so a service must be
 * readable from that context when the call is made.
 */
#include "data/providers/restaurant/operations/restaurant_operation_helpers.h"

#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"

namespace RestaurantOperationHelpers {

RestaurantProvider &restaurant()
{
    return service<RestaurantProvider>();
}

RestaurantPrintingProvider &printing()
{
    return service<RestaurantPrintingProvider>();
}

RestaurantSyncProvider &uploads()
{
    return service<RestaurantSyncProvider>();
}

bool autoPrint()
{
    return restaurant().autoPrintCustomerReceipt().value_or(true);
}

std::optional<ProductSize> sizeOf(const std::shared_ptr<Product> &product, std::optional<qint64> sizeId)
{
    // The test for an empty id matters: two empty optionals compare equal, so without it a size
    // that has no id would match.
    if (!product || !product->product_size || !sizeId) {
        return std::nullopt;
    }
    for (const ProductSize &size : *product->product_size) {
        if (size.id == sizeId) {
            return size;
        }
    }
    return std::nullopt;
}

std::optional<QString> text(const char *value)
{
    return QString::fromLatin1(value);
}

} // namespace RestaurantOperationHelpers
