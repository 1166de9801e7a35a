/*
 * Builds the root context from the current service registry on each call, so no context is kept
 * here.
 */
#include "common_functionality_framework/app_navigation_handler.h"

BuildContext AppNavigationHandler::getBuildContext()
{
    ServiceRegistry *registry = ServiceRegistry::current();
    if (!registry) {
        throw ServiceRegistryError("the root context is not available yet: no service registry exists");
    }
    return BuildContext(*registry);
}
