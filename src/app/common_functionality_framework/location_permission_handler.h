#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

enum class LocationPermissionStatus { denied, granted, permanentlyDenied, restricted, limited, provisional };

QString locationPermissionStatusText(LocationPermissionStatus status);

// Asks for access to the station's location while the program is in use.
// Desktop systems have no per-program location permission: access counts as
// granted when the system offers a position source at all, and as denied
// when it offers none. Nothing else is done on any status.
class LocationPermissionHandler
{
public:
    static QCoro::Task<LocationPermissionStatus> requestLocationPermission();
};
