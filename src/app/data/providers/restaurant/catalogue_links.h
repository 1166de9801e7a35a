#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Product;
class SupplementaryOption;

// What the catalogue service needs of services that live in other parts of
// the program: the push channel's switch, this station's and the paired
// customer display's unique ids and the hand-over of the menu to that
// display. The program registers StationCatalogueLinks; a test registers a
// double in its place. Interface thread only.
class CatalogueLinks
{
public:
    virtual ~CatalogueLinks();

    virtual void enablePusher(bool enabled) = 0;
    virtual std::optional<QString> ownStationUniqueId() const = 0;
    virtual std::optional<QString> pairedDisplayUniqueId() const = 0;
    virtual void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate)
        = 0;

    // The registered links; without a registry or a registration, links
    // that know nothing and do nothing.
    static CatalogueLinks &current();
};
