#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QStringList>

// The cloud-project client's core. This system has no cloud-project client:
// it reports that no project is configured and offers no applications.
class CloudProjectCorePlugin : public NativePlugin
{
public:
    bool isConfigured() const { return false; }
    QStringList applications() const { return {}; }
};
