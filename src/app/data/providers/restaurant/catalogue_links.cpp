/*
 * Gives callers a CatalogueLinks they can use without a null check, either the registered one or
 * an object whose calls do nothing.
 */
#include "data/providers/restaurant/catalogue_links.h"

#include "common_functionality_framework/main_api_controller.h"

namespace {
class NoCatalogueLinks final : public CatalogueLinks
{
public:
    void enablePusher(bool) override { }
    std::optional<QString> ownStationUniqueId() const override { return std::nullopt; }
    std::optional<QString> pairedDisplayUniqueId() const override { return std::nullopt; }
    void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &,
        const QList<std::shared_ptr<SupplementaryOption>> &, double) override
    { }
};
} // namespace

CatalogueLinks::~CatalogueLinks() = default;

CatalogueLinks &CatalogueLinks::current()
{
    if (CatalogueLinks *links = MainApiController::findService<CatalogueLinks>()) {
        return *links;
    }
    // Made on the first miss and shared afterwards, which works because it holds no state. A
    // service registered later still wins, since the lookup comes first.
    static NoCatalogueLinks none;
    return none;
}
