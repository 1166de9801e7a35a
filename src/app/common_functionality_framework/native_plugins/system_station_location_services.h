#pragma once

#include "common_functionality_framework/native_plugins/station_location_services.h"

// The system's location facilities: the permission follows whether a
// position source exists, the position comes from the default QtPositioning
// source (all positioning methods, one update, a time-out of its own), and
// sharing puts the text on the clipboard, the nearest a desktop system has to
// a share sheet.
class SystemStationLocationServices : public StationLocationServices
{
public:
    QCoro::Task<LocationPermissionStatus> requestLocationPermission() override;
    QCoro::Task<std::optional<QGeoCoordinate>> currentPosition() override;
    bool share(const QString &text, const QRect &anchor) override;
};
