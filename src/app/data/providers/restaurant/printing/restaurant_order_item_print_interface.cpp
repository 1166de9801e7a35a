/*
 * Resolves what a printed line takes from the restaurant's catalogue: its product, size, names and
 * category. Product names and the category go through product(), which searches the restaurant's
 * products by the line's id, and size names go through size(), which searches the sizes of that
 * product. Only the product is kept between calls.
 */
#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"

std::shared_ptr<Product> RestaurantOrderItemPrintInterface::product() const
{
    if (m_product) {
        return m_product;
    }
    // Reached on each call until a product is found, because a miss is not remembered: a line read
    // too early can still get its names later.
    const auto id = productId();
    const RestaurantProvider *restaurant = MainApiController::findService<RestaurantProvider>();
    if (!id || !restaurant) {
        return nullptr;
    }
    for (const auto &product : restaurant->products()) {
        if (product && product->id == id) {
            // Shared ownership: once found, the line keeps this product even if the provider's
            // list changes.
            m_product = product;
            break;
        }
    }
    return m_product;
}

std::optional<ProductSize> RestaurantOrderItemPrintInterface::size() const
{
    const auto held = product();
    const auto id = sizeId();
    if (!held || !held->product_size || !id) {
        return std::nullopt;
    }
    for (const ProductSize &size : *held->product_size) {
        if (size.id == id) {
            return size;
        }
    }
    return std::nullopt;
}

std::optional<QString> RestaurantOrderItemPrintInterface::arabicName() const
{
    const auto held = product();
    return held ? held->ar_name : std::nullopt;
}

std::optional<QString> RestaurantOrderItemPrintInterface::englishName() const
{
    const auto held = product();
    return held ? held->en_name : std::nullopt;
}

std::optional<QString> RestaurantOrderItemPrintInterface::arabicSizeName() const
{
    const auto held = size();
    return held ? held->ar_size : std::nullopt;
}

std::optional<QString> RestaurantOrderItemPrintInterface::englishSizeName() const
{
    const auto held = size();
    return held ? held->en_size : std::nullopt;
}

std::optional<qint64> RestaurantOrderItemPrintInterface::categoryId() const
{
    const auto held = product();
    return held ? held->category_id : std::nullopt;
}
