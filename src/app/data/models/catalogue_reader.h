#pragma once

#include <QList>
#include <QtGlobal>

#include <memory>

class Product;
class RestaurantSettings;
class SupplementaryCategory;
class SupplementaryOption;
class Table;

// What the records read of the catalogue held for the run (prices with the
// VAT rate, stock left, an online order's lines checked against the menu, a
// kitchen ticket's table number), at the moment they need it. The program
// registers RestaurantCatalogueReader, which reads the catalogue service;
// a test may register a double in its place. Interface thread only.
class CatalogueReader
{
public:
    virtual ~CatalogueReader();

    // Absent until the first settings load.
    virtual std::shared_ptr<const RestaurantSettings> restaurantSettings() const = 0;
    // The held product with that id, or nothing.
    virtual std::shared_ptr<Product> productById(qint64 id) const = 0;
    virtual const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions() const = 0;
    virtual const QList<std::shared_ptr<SupplementaryCategory>> &supplementaryCategories() const = 0;
    virtual const QList<std::shared_ptr<Table>> &tables() const = 0;
    // Units this station has put on orders since the products were loaded.
    virtual qint64 productUsedQuantity(qint64 productId) const = 0;
    virtual qint64 sizeUsedQuantity(qint64 sizeId) const = 0;

    // The registered reader of the root context; throws ServiceRegistryError
    // when there is no registry or no reader registered.
    static const CatalogueReader &current();
};
