#pragma once

#include "common_functionality_framework/location_permission_handler.h"
#include "common_functionality_framework/native_plugins/native_plugin.h"

// Permission requests. A desktop system asks no per-program permission: the
// location answer follows whether a position source exists.
class PermissionsPlugin : public NativePlugin
{
public:
    QCoro::Task<LocationPermissionStatus> requestLocation()
    {
        return LocationPermissionHandler::requestLocationPermission();
    }
};
