/*
 * Holds one default position source, made at construction and owned through the QObject parent. It
 * starts no update; it only reads what the source already has.
 */
#include "common_functionality_framework/native_plugins/geolocation_plugin.h"

#include <QGeoPositionInfoSource>

GeolocationPlugin::GeolocationPlugin(QObject *parent)
    : QObject(parent)
    , m_source(QGeoPositionInfoSource::createDefaultSource(this))
{ }

std::optional<QGeoCoordinate> GeolocationPlugin::lastKnownPosition() const
{
    if (m_source == nullptr) {
        return std::nullopt;
    }
    // False means that positions from other methods than satellites are accepted too.
    const QGeoCoordinate coordinate = m_source->lastKnownPosition(false).coordinate();
    if (!coordinate.isValid()) {
        return std::nullopt;
    }
    return coordinate;
}
