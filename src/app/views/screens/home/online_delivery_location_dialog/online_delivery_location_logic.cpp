/*
 * Works out the delivery distance and its wording, and builds the text and map link that are
 * shared for an order. The distance functions take everything they need as arguments, so their
 * result does not depend on the program's current language. Sharing runs from
 * shareCustomerLocation() through deliveryShareText() to deliveryMapSearchLink(), and starts only
 * once the order is known to have a delivery point.
 */
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/native_plugins/station_location_services.h"
#include "data/models/online_order.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/online_order_texts.h"
#include "logic/number_text.h"
#include "logic/runtime_settings.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QtMath>

#include <cmath>

// Angles are converted to radians before any sine or cosine. Two points one degree of latitude
// apart on the same meridian give c = 0.0174533, which times the radius is about 111319 m,
// labelled as 111.32 kilometres.
double haversineDistance(const QGeoCoordinate &from, const QGeoCoordinate &to)
{
    const double lat1 = qDegreesToRadians(from.latitude());
    const double lat2 = qDegreesToRadians(to.latitude());
    const double dLat = lat2 - lat1;
    const double dLon = qDegreesToRadians(to.longitude() - from.longitude());
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    return deliveryEarthRadiusMetres * c;
}

namespace {
QString inLanguage(const TextPair &pair, bool isArabic)
{
    return QString::fromUtf8(isArabic ? pair.ar : pair.en);
}
} // namespace

QString deliveryDistanceLabel(bool isArabic, double distanceMetres)
{
    QString number;
    // The unit is chosen before rounding: 849.6 becomes 850 metres and 1234 becomes 1.23
    // kilometres, while 999.6 is still in metres and reads 1000.
    if (distanceMetres < 1000) {
        number = QString::number(std::llround(distanceMetres))
            + inLanguage(Texts::OnlineOrder::metres, isArabic);
    } else {
        number = QString::number(distanceMetres / 1000, 'f', 2)
            + inLanguage(Texts::OnlineOrder::kilometres, isArabic);
    }
    const QString away = inLanguage(Texts::OnlineOrder::awayFromYou, isArabic);
    // The word order differs: Arabic puts the phrase before the number, English after it.
    return isArabic ? away + QLatin1Char(' ') + number : number + QLatin1Char(' ') + away;
}

QString deliveryMapSearchLink(const QGeoCoordinate &point)
{
    QString address = RuntimeSettings::text(
        QStringLiteral("mapServiceAddress"), QStringLiteral("https://www.google.com"));
    // The configured address may end in one or more slashes; they are removed because the path
    // added below starts with its own.
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    return address + QStringLiteral("/maps/search/?api=1&query=") + NumberText::fromDouble(point.latitude())
        + QLatin1Char(',') + NumberText::fromDouble(point.longitude());
}

QString deliveryShareText(const OnlineOrder &onlineOrder, const QGeoCoordinate &point)
{
    // The captions are fixed English text whatever the program's language. A missing number, name
    // or phone leaves its caption with nothing after it.
    return QStringLiteral("Order: ") + onlineOrder.order_number.value_or(QString())
        + QStringLiteral("\nCustomer: ") + onlineOrder.full_name.value_or(QString())
        + QStringLiteral("\nPhone: ") + onlineOrder.phone_no.value_or(QString())
        + QStringLiteral("\n\nView on Google Maps:\n") + deliveryMapSearchLink(point) + QStringLiteral("\n");
}

void shareCustomerLocation(const OnlineOrder &onlineOrder, const QRect &anchor)
{
    const std::optional<QGeoCoordinate> point = onlineOrder.deliveryLocation();
    if (!point) {
        AppFeedbackHandler::showFailAlert(tx(Texts::OnlineOrder::deliveryLocationNotFound));
        return;
    }
    AppNavigationHandler::getBuildContext().read<StationLocationServices>().share(
        deliveryShareText(onlineOrder, *point), anchor);
}
