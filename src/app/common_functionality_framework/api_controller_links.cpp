/*
 * Finds the links the back-end pipeline works through, asking the service look-up anew on each
 * call of current(). When the look-up gives nothing, one shared fallback object answers instead:
 * its queries return none and its reports are dropped, so callers need no null check.
 */
#include "common_functionality_framework/api_controller_links.h"

#include "common_functionality_framework/main_api_controller.h"

namespace {
class NoApiControllerLinks final : public ApiControllerLinks
{
public:
    std::optional<ApiConfig::Headers> authorizationHeader() const override { return std::nullopt; }
    void saveApiReport(const ApiReport &) override { }
    void saveApiTimeoutReport(const ApiReport &) override { }
    std::optional<bool> isCurrentLocalArabic() const override { return std::nullopt; }
    void markServerUnreachable() override { }
};
} // namespace

ApiControllerLinks::~ApiControllerLinks() = default;

ApiControllerLinks &ApiControllerLinks::current()
{
    if (ApiControllerLinks *links = MainApiController::findService<ApiControllerLinks>()) {
        return *links;
    }
    static NoApiControllerLinks none;
    return none;
}
