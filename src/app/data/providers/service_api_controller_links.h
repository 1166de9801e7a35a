#pragma once

#include "common_functionality_framework/api_controller_links.h"

// The back-end pipeline's links over the services of the root context, each
// looked up when it is needed, so that a link made early still finds a
// service made later.
class ServiceApiControllerLinks final : public ApiControllerLinks
{
public:
    std::optional<ApiConfig::Headers> authorizationHeader() const override;
    void saveApiReport(const ApiReport &report) override;
    void saveApiTimeoutReport(const ApiReport &report) override;
    std::optional<bool> isCurrentLocalArabic() const override;
    void markServerUnreachable() override;
};
