#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QGeoCoordinate>
#include <QObject>

#include <optional>

class QGeoPositionInfoSource;

// The station's position from the system's position source (QtPositioning).
class GeolocationPlugin : public QObject, public NativePlugin
{
    Q_OBJECT
public:
    explicit GeolocationPlugin(QObject *parent = nullptr);

    // False when the system offers no position source.
    bool hasPositionSource() const { return m_source != nullptr; }
    // The last position the source knows, at its best accuracy; none without one.
    std::optional<QGeoCoordinate> lastKnownPosition() const;

private:
    QGeoPositionInfoSource *m_source = nullptr;
};
