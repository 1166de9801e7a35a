#pragma once

#include "common_functionality_framework/api_config.h"

#include <optional>

struct ApiReport;

// What the back-end pipeline of every service needs of particular services:
// the session's authorization header, the record of failed and timed-out
// calls, the language setting and the server's reachability. The program
// registers ServiceApiControllerLinks, which reads those services; a test
// may register a double in its place. Interface thread only.
class ApiControllerLinks
{
public:
    virtual ~ApiControllerLinks();

    // None while the session service cannot be reached.
    virtual std::optional<ApiConfig::Headers> authorizationHeader() const = 0;
    // Started and not awaited; nothing when the report service cannot be reached.
    virtual void saveApiReport(const ApiReport &report) = 0;
    virtual void saveApiTimeoutReport(const ApiReport &report) = 0;
    // The language setting is Arabic; none while it cannot be read.
    virtual std::optional<bool> isCurrentLocalArabic() const = 0;
    // The back-end was found unreachable.
    virtual void markServerUnreachable() = 0;

    // The registered links; without a registry or a registration, links
    // that know nothing and do nothing.
    static ApiControllerLinks &current();
};
