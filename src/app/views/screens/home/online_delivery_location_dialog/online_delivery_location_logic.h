#pragma once

#include <QGeoCoordinate>
#include <QRect>
#include <QString>

class OnlineOrder;

// The earth's radius the delivery distance is measured on, in metres.
inline constexpr double deliveryEarthRadiusMetres = 6378137.0;

// The great-circle distance in metres by the haversine formula on a sphere
// of deliveryEarthRadiusMetres (not QGeoCoordinate::distanceTo, whose sphere
// is another).
double haversineDistance(const QGeoCoordinate &from, const QGeoCoordinate &to);

// "850 m away from you" / "يبعد عنك 850 م"; from 1000 m (or for a value that
// is not a number) kilometres with two decimals.
QString deliveryDistanceLabel(bool isArabic, double distanceMetres);

// The map service's search link for a point: <address>/maps/search/?api=1&query=<lat>,<lon>.
QString deliveryMapSearchLink(const QGeoCoordinate &point);

// The text handed to the share sheet for an order with a delivery location.
QString deliveryShareText(const OnlineOrder &onlineOrder, const QGeoCoordinate &point);

// Shares the order's number, customer and map link, the sheet anchored at
// the rectangle (window pixels); without a delivery location only the
// failure alert shows.
void shareCustomerLocation(const OnlineOrder &onlineOrder, const QRect &anchor);
