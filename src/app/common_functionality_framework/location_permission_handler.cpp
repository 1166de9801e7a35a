/*
 * Names the location permission statuses and answers a permission request by whether Qt finds a
 * position source.
 */
#include "common_functionality_framework/location_permission_handler.h"

#include <QGeoPositionInfoSource>

QString locationPermissionStatusText(LocationPermissionStatus status)
{
    switch (status) {
    case LocationPermissionStatus::denied: return QStringLiteral("denied");
    case LocationPermissionStatus::granted: return QStringLiteral("granted");
    case LocationPermissionStatus::permanentlyDenied: return QStringLiteral("permanentlyDenied");
    case LocationPermissionStatus::restricted: return QStringLiteral("restricted");
    case LocationPermissionStatus::limited: return QStringLiteral("limited");
    case LocationPermissionStatus::provisional: return QStringLiteral("provisional");
    }
    // A value outside the enum reads as denied, so it never passes for a permission.
    return QStringLiteral("denied");
}

QCoro::Task<LocationPermissionStatus> LocationPermissionHandler::requestLocationPermission()
{
    // An empty list gives denied, one source or more gives granted. Nothing is awaited, so the
    // answer is ready at once.
    co_return QGeoPositionInfoSource::availableSources().isEmpty() ? LocationPermissionStatus::denied
                                                                   : LocationPermissionStatus::granted;
}
