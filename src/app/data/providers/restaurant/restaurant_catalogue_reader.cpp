/*
 * Answers the records' catalogue questions by forwarding each one to the RestaurantProvider found
 * in the navigation's build context, and holds no data itself. The lists come back as references
 * into that provider, so a caller must not keep them longer than the provider lives.
 */
#include "data/providers/restaurant/restaurant_catalogue_reader.h"

#include "data/providers/restaurant/restaurant_provider.h"

const RestaurantProvider &RestaurantCatalogueReader::restaurant()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

std::shared_ptr<const RestaurantSettings> RestaurantCatalogueReader::restaurantSettings() const
{
    return restaurant().restaurantSettings();
}

std::shared_ptr<Product> RestaurantCatalogueReader::productById(qint64 id) const
{
    return restaurant().productById(id);
}

const QList<std::shared_ptr<SupplementaryOption>> &RestaurantCatalogueReader::supplementaryOptions() const
{
    return restaurant().supplementaryOptions();
}

const QList<std::shared_ptr<SupplementaryCategory>> &
RestaurantCatalogueReader::supplementaryCategories() const
{
    return restaurant().supplementaryCategories();
}

const QList<std::shared_ptr<Table>> &RestaurantCatalogueReader::tables() const
{
    return restaurant().tables();
}

// A product without an entry has no use counted, so it reads as 0.
qint64 RestaurantCatalogueReader::productUsedQuantity(qint64 productId) const
{
    return restaurant().productUsedQuantity().value(productId, 0);
}

qint64 RestaurantCatalogueReader::sizeUsedQuantity(qint64 sizeId) const
{
    return restaurant().sizeUsedQuantity().value(sizeId, 0);
}
