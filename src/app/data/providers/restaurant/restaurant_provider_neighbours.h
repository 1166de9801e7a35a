#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Product;
class SupplementaryOption;

// What the catalogue service needs of services that live in other parts of
// the program: the push channel's switch, this station's and the paired
// customer display's unique ids and the hand-over of the menu to that
// display. Each owner plugs in its link when it starts; until then a link
// does nothing (or knows nothing). Interface thread only.
class RestaurantProviderNeighbours
{
public:
    using EnablePusher = std::function<void(bool enabled)>;
    using UniqueIdSource = std::function<std::optional<QString>()>;
    using MenuToClient = std::function<void(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate)>;

    static void setEnablePusher(EnablePusher link);
    static void setOwnStationUniqueId(UniqueIdSource link);
    static void setPairedDisplayUniqueId(UniqueIdSource link);
    static void setSendProductsDataToClient(MenuToClient link);
    // Forgets every link (tests).
    static void reset();

    static void enablePusher(bool enabled);
    static std::optional<QString> ownStationUniqueId();
    static std::optional<QString> pairedDisplayUniqueId();
    static void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate);
};
