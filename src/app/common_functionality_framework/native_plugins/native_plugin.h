#pragma once

// A platform facility the host hands the application under a registration
// name (audio, connectivity, the single-instance guard, ...). The application
// finds it through NativePluginRegistry.
class NativePlugin
{
public:
    virtual ~NativePlugin() = default;

protected:
    NativePlugin() = default;
};
