#pragma once

#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"

#include <QTemporaryDir>

// The ground of a screen benchmark: a home folder of its own, so that the
// program's preferences and database stay out of the user's, and the
// program's services in a registry. A benchmark's world derives from it and
// fills the services in its own constructor.
class ScreenBenchWorld
{
public:
    ScreenBenchWorld()
    {
        qputenv("HOME", folder.path().toUtf8());
        registerAppServices(registry);
    }

    QTemporaryDir folder;
    ServiceRegistry registry;
};
