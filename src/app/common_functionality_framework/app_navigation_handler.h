#pragma once

#include "common_functionality_framework/build_context.h"

// The root navigation context of the program. Navigation itself belongs to
// the shell; this part only gives everyone the context.
class AppNavigationHandler
{
public:
    // The root context. Throws ServiceRegistryError when no registry exists
    // yet (before start-up has registered the service objects).
    static BuildContext getBuildContext();
    static bool hasBuildContext() { return ServiceRegistry::current() != nullptr; }
};
