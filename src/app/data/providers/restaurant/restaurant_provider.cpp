#include "data/providers/restaurant/restaurant_provider.h"

RestaurantProvider::RestaurantProvider(QObject *parent)
    : MainApiController(parent)
{ }

RestaurantProvider::~RestaurantProvider() = default;

void RestaurantProvider::productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size)
{
    if (product.isQuantityProduct()) {
        if (size) {
            if (size->id) {
                sizeUsedQuantity[*size->id] += quantity;
            }
        } else if (product.id) {
            productUsedQuantity[*product.id] += quantity;
        }
    }
    notifyListeners();
}

std::shared_ptr<Product> RestaurantProvider::productById(qint64 id) const
{
    for (const auto &product : products) {
        if (product && product->id == id) {
            return product;
        }
    }
    return nullptr;
}
