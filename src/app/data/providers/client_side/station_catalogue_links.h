#pragma once

#include "data/providers/restaurant/catalogue_links.h"

// The program's catalogue links: the station network's unique id, and the
// cashier side of this station's customer display link.
class StationCatalogueLinks : public CatalogueLinks
{
public:
    // The push channel is not switched from here yet: the program builds no
    // push connection of its own before the root view starts it.
    void enablePusher(bool enabled) override;
    std::optional<QString> ownStationUniqueId() const override;
    std::optional<QString> pairedDisplayUniqueId() const override;
    void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate) override;
};
