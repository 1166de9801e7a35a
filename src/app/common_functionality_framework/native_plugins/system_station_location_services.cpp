/*
 * Answers the location dialog from QtPositioning and the clipboard. currentPosition() turns the
 * signals of a position source into one awaited result: update, error and time-out all end in
 * PositionRequest::settle(), and the first one wins. The source, the timer and the request are
 * shared pointers held across the wait, so they live until the answer is there.
 */
#include "common_functionality_framework/native_plugins/system_station_location_services.h"

#include "logic/clock_timer.h"
#include "logic/named_periods.h"

#include <QClipboard>
#include <QFuture>
#include <QGeoPositionInfoSource>
#include <QGuiApplication>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {
using namespace std::chrono_literals;
using Position = std::optional<QGeoCoordinate>;

// Settles the promise once: the first of a position, an error or the time-out.
struct PositionRequest
{
    QPromise<Position> promise;
    bool settled = false;

    // Later calls do nothing. An update arriving after the time-out would otherwise add a result
    // to a promise that is already finished.
    void settle(Position position)
    {
        if (settled) {
            return;
        }
        settled = true;
        promise.addResult(std::move(position));
        promise.finish();
    }
};
} // namespace

QCoro::Task<LocationPermissionStatus> SystemStationLocationServices::requestLocationPermission()
{
    return LocationPermissionHandler::requestLocationPermission();
}

QCoro::Task<std::optional<QGeoCoordinate>> SystemStationLocationServices::currentPosition()
{
    // No QObject parent is given, because the shared pointer is the only owner.
    std::shared_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source) {
        co_return std::nullopt;
    }
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    auto request = std::make_shared<PositionRequest>();
    // The promise is started and its future taken before any signal is connected, so an immediate
    // answer already has somewhere to go.
    request->promise.start();
    QFuture<Position> answer = request->promise.future();
    auto timer = std::make_shared<ClockTimer>();
    timer->setSingleShot(true);
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
        [request](const QGeoPositionInfo &info) {
            // An update without a valid position settles the request with none; it does not wait
            // for a better one.
            request->settle(info.isValid() ? Position(info.coordinate()) : std::nullopt);
        });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
        [request](QGeoPositionInfoSource::Error) { request->settle(std::nullopt); });
    QObject::connect(
        timer.get(), &ClockTimer::timeout, timer.get(), [request] { request->settle(std::nullopt); });
    const auto limit = NamedPeriods::get(QStringLiteral("location.positionTimeout"), 15s);
    timer->start(limit);
    // The source gets the same limit as the timer. The timer still ends the wait if the source
    // stays silent, and the connections are made beforehand so that an error raised during this
    // call is not missed.
    source->requestUpdate(int(limit.count()));
    const Position position = co_await answer;
    co_return position;
}

// The anchor is not used, as no sheet is opened. The text replaces what the clipboard held.
bool SystemStationLocationServices::share(const QString &text, const QRect &)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    return true;
}
