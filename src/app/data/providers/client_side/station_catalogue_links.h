#pragma once

#include "data/providers/restaurant/catalogue_links.h"

// The program's catalogue links: the push channel's switch, the station
// network's unique id, and the cashier side of this station's customer
// display link.
class StationCatalogueLinks : public CatalogueLinks
{
public:
    void enablePusher(bool enabled) override;
    std::optional<QString> ownStationUniqueId() const override;
    std::optional<QString> pairedDisplayUniqueId() const override;
    void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate) override;
};
