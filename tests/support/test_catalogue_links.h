/*
 * Sends each catalogue-link call to the function a test has assigned, or to a
 * StationCatalogueLinks member when that function is empty. The choice is made anew at every call,
 * so a link can be set, replaced or cleared in mid-test.
 */
#pragma once

#include "data/providers/client_side/station_catalogue_links.h"

#include <functional>

// Catalogue links a test sets one by one; an unset link is the program's
// own. Register them with `registry.use<CatalogueLinks>(links)`.
class TestCatalogueLinks final : public CatalogueLinks
{
public:
    using MenuToClient = std::function<void(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate)>;

    std::function<void(bool enabled)> pusherSwitch;
    std::function<std::optional<QString>()> ownId;
    std::function<std::optional<QString>()> pairedDisplayId;
    MenuToClient menuToClient;

    void enablePusher(bool enabled) override
    {
        pusherSwitch ? pusherSwitch(enabled) : m_standard.enablePusher(enabled);
    }
    std::optional<QString> ownStationUniqueId() const override
    {
        // Only an empty function falls back: an ownId that returns nullopt counts as set and plays
        // a station without an id.
        return ownId ? ownId() : m_standard.ownStationUniqueId();
    }
    std::optional<QString> pairedDisplayUniqueId() const override
    {
        return pairedDisplayId ? pairedDisplayId() : m_standard.pairedDisplayUniqueId();
    }
    void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate) override
    {
        // The lists are passed on by reference, so a test that inspects them later has to copy
        // them.
        menuToClient ? menuToClient(products, options, vatRate)
                     : m_standard.sendProductsDataToClient(products, options, vatRate);
    }

private:
    StationCatalogueLinks m_standard;
};
