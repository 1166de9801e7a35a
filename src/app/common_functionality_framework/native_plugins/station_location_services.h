#pragma once

#include "common_functionality_framework/location_permission_handler.h"

#include <QGeoCoordinate>
#include <QRect>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the delivery location dialog asks of the platform: the location
// permission, the station's current position and the share sheet. The
// program registers the system's implementation; tests put their own in its
// place through the service registry.
class StationLocationServices
{
public:
    virtual ~StationLocationServices() = default;

    virtual QCoro::Task<LocationPermissionStatus> requestLocationPermission() = 0;
    // The station's position at the best accuracy offered; none when it
    // cannot be read.
    virtual QCoro::Task<std::optional<QGeoCoordinate>> currentPosition() = 0;
    // Hands the text to the share sheet opened at the anchor (a rectangle of
    // the window, in its pixels); false when nothing was shared.
    virtual bool share(const QString &text, const QRect &anchor) = 0;
};
