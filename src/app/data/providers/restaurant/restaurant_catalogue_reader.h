#pragma once

#include "data/models/catalogue_reader.h"

class RestaurantProvider;

// The records' view of the catalogue service of the root context, looked up
// at each read so that it follows a replaced registration.
class RestaurantCatalogueReader final : public CatalogueReader
{
public:
    std::shared_ptr<const RestaurantSettings> restaurantSettings() const override;
    std::shared_ptr<Product> productById(qint64 id) const override;
    const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions() const override;
    const QList<std::shared_ptr<SupplementaryCategory>> &supplementaryCategories() const override;
    const QList<std::shared_ptr<Table>> &tables() const override;
    qint64 productUsedQuantity(qint64 productId) const override;
    qint64 sizeUsedQuantity(qint64 sizeId) const override;

private:
    static const RestaurantProvider &restaurant();
};
