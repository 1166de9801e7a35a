/*
 * Keeps four callbacks in one process-wide record and forwards calls to them. The setters replace
 * a callback, reset() empties them all, and the other calls look theirs up at the moment of use,
 * so a link plugged in later takes effect from the next call on. Nothing is locked.
 */
#include "data/providers/restaurant/restaurant_provider_neighbours.h"

namespace {

struct Links
{
    RestaurantProviderNeighbours::EnablePusher enablePusher;
    RestaurantProviderNeighbours::UniqueIdSource ownStationUniqueId;
    RestaurantProviderNeighbours::UniqueIdSource pairedDisplayUniqueId;
    RestaurantProviderNeighbours::MenuToClient sendProductsDataToClient;
};

Links &links()
{
    // Built on first use, so a setter that runs during static initialisation already finds a
    // complete record.
    static Links instance;
    return instance;
}

} // namespace

void RestaurantProviderNeighbours::setEnablePusher(EnablePusher link)
{
    links().enablePusher = std::move(link);
}

void RestaurantProviderNeighbours::setOwnStationUniqueId(UniqueIdSource link)
{
    links().ownStationUniqueId = std::move(link);
}

void RestaurantProviderNeighbours::setPairedDisplayUniqueId(UniqueIdSource link)
{
    links().pairedDisplayUniqueId = std::move(link);
}

void RestaurantProviderNeighbours::setSendProductsDataToClient(MenuToClient link)
{
    links().sendProductsDataToClient = std::move(link);
}

void RestaurantProviderNeighbours::reset()
{
    links() = Links();
}

void RestaurantProviderNeighbours::enablePusher(bool enabled)
{
    // The copy keeps the function alive while it runs, even if the call itself replaces or resets
    // the link.
    const auto link = links().enablePusher;
    if (link) {
        link(enabled);
    }
}

std::optional<QString> RestaurantProviderNeighbours::ownStationUniqueId()
{
    const auto link = links().ownStationUniqueId;
    // An unset link gives the same nullopt as an owner without an id.
    return link ? link() : std::nullopt;
}

std::optional<QString> RestaurantProviderNeighbours::pairedDisplayUniqueId()
{
    const auto link = links().pairedDisplayUniqueId;
    return link ? link() : std::nullopt;
}

void RestaurantProviderNeighbours::sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
    const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate)
{
    const auto link = links().sendProductsDataToClient;
    if (link) {
        link(products, options, vatRate);
    }
}
