/*
 * Sends the kitchen tickets of the running shift to every known kitchen display and remembers, per
 * display, which ones were confirmed. A sending round goes over all pairs of display and recent
 * batch, skips confirmed ones and stores the confirmations at the end. A failed send moves to a
 * background task that retries a limited number of times and stores its own success. Both paths
 * share the confirmation map, so a ticket confirmed by one is not sent again by the other's later
 * checks.
 */
#include "data/providers/kds/kds_provider_cashier_side.h"

#include "data/providers/client_side/station_link.h"
#include "data/providers/kds/kds_screen_apis_handlers.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

KdsProviderCashierSide::KdsProviderCashierSide(QObject *parent)
    : MainApiController(parent)
    , m_link(StationLink::standard())
{ }

KdsProviderCashierSide::~KdsProviderCashierSide() = default;

void KdsProviderCashierSide::setLink(std::shared_ptr<StationLink> link)
{
    m_link = link ? std::move(link) : StationLink::standard();
    m_link->attach(this);
}

std::chrono::milliseconds KdsProviderCashierSide::resendPause()
{
    return NamedPeriods::get(QStringLiteral("kds.resendPause"), 5s);
}

QList<LinkedStation> KdsProviderCashierSide::kdsDevices() const
{
    QList<LinkedStation> stations;
    for (const LinkedStation &station : m_link->environment().knownStations()) {
        if (station.isKDSDevice) {
            stations.append(station);
        }
    }
    return stations;
}

// The first question about a station creates an empty set for it. The reference should be used at
// once and not kept across a wait, since adding another station to the hash can invalidate it.
QSet<QString> &KdsProviderCashierSide::kdsConfirmations(const LinkedStation &station)
{
    return m_confirmations[station.appUniqueId];
}

QCoro::Task<void> KdsProviderCashierSide::sendOrderItemsToKdsDevices()
{
    QPointer<KdsProviderCashierSide> self(this);
    const QList<LinkedStation> stations = kdsDevices();
    if (stations.isEmpty()) {
        co_return;
    }
    // One moment is taken for the whole round, so all batches are measured against the same
    // window.
    const QDateTime now = TimeProvider::currentUTCMoment();
    QList<std::shared_ptr<RestaurantOrderKitchenReceiptController>> batches;
    for (const auto &order : m_link->environment().shiftOrders()) {
        if (!order) {
            continue;
        }
        for (const auto &batch : order->kitchenReceipts) {
            // A null batch yields none here and is skipped below. The conditional produces a
            // temporary, and binding it to a const reference keeps it alive for the rest of the
            // loop body.
            const auto &sentAt
                = batch ? batch->restaurantOrderKitchenOperation().sent_to_kitchen_at : std::nullopt;
            // The comparison is strict, so a batch exactly as old as the window is left out.
            // Batches that never went to the kitchen have no time and are left out too.
            if (sentAt && sentAt->msecsTo(now) < std::chrono::milliseconds(sendWindow).count()) {
                batches.append(batch);
            }
        }
    }
    if (batches.isEmpty()) {
        co_return;
    }
    // QCoro tasks start running when they are created, so the sends overlap. Two displays and
    // three unconfirmed batches put up to six sends under way, and the loop below only waits for
    // each to finish.
    std::vector<QCoro::Task<void>> sends;
    for (const LinkedStation &station : stations) {
        for (const auto &batch : batches) {
            const QString uuid = batch->restaurantOrderKitchenOperation().uuid.value_or(QString());
            if (!kdsConfirmations(station).contains(uuid)) {
                sends.push_back(_sendCollectionToDevice(batch, station));
            }
        }
    }
    for (auto &send : sends) {
        co_await std::move(send);
    }
    // The confirmations are written once for the round instead of after each send. The check is
    // needed because the provider may have been destroyed during the waits.
    if (self) {
        co_await saveKDSConfirmationsToLocalStorage();
    }
}

// Batch and station are taken by value, so they stay alive in this coroutine while it waits.
QCoro::Task<void> KdsProviderCashierSide::_sendCollectionToDevice(
    std::shared_ptr<RestaurantOrderKitchenReceiptController> batch, LinkedStation station)
{
    QPointer<KdsProviderCashierSide> self(this);
    const KdsReceiptCollection ticket = KdsReceiptCollection::fromCollection(*batch);
    const bool confirmed = co_await KDSScreenApisHandlers::sendItemsToKDS(m_link, station, ticket);
    if (!self) {
        co_return;
    }
    if (confirmed) {
        kdsConfirmations(station).insert(ticket.uuid.value_or(QString()));
        co_return;
    }
    // The resend is started and not awaited; otherwise its pauses would hold up the whole round.
    // It gets the ticket already built, so each retry carries the same content even if the batch
    // changes.
    TaskScope::of(this).start(
        _resendCollectionToDeviceAfterFailure(station, ticket), QStringLiteral("resending a kitchen ticket"));
}

QCoro::Task<void> KdsProviderCashierSide::_resendCollectionToDeviceAfterFailure(
    LinkedStation station, KdsReceiptCollection ticket)
{
    QPointer<KdsProviderCashierSide> self(this);
    // The local copy keeps the link alive through all attempts and keeps them on the same link
    // even if setLink is called meanwhile.
    const auto link = m_link;
    const QString uuid = ticket.uuid.value_or(QString());
    for (int attempt = 1; attempt <= resendAttempts; ++attempt) {
        if (!self) {
            co_return;
        }
        // A later sending round may have delivered the ticket during the pause, in which case no
        // further attempt is made.
        if (kdsConfirmations(station).contains(uuid)) {
            co_await saveKDSConfirmationsToLocalStorage();
            co_return;
        }
        const bool confirmed = co_await KDSScreenApisHandlers::sendItemsToKDS(link, station, ticket);
        if (!self) {
            co_return;
        }
        if (confirmed) {
            kdsConfirmations(station).insert(uuid);
            co_await saveKDSConfirmationsToLocalStorage();
            co_return;
        }
        // The pause lies only between attempts: the first follows the failure directly, and three
        // attempts would have two pauses. After the last one the ticket stays unconfirmed, so a
        // new round picks it up while it is inside the window.
        if (attempt < resendAttempts) {
            co_await ClockTimer::pause(resendPause());
        }
    }
}

QCoro::Task<void> KdsProviderCashierSide::saveKDSConfirmationsToLocalStorage()
{
    // The document maps each station id to its confirmed uuids, for example {"A":["u1","u2"]}. The
    // whole map is rewritten each time, with the uuids sorted so that equal sets give equal
    // arrays.
    Json document = Json::object();
    for (auto it = m_confirmations.cbegin(); it != m_confirmations.cend(); ++it) {
        Json uuids = Json::array();
        QStringList sorted(it.value().cbegin(), it.value().cend());
        sorted.sort();
        for (const QString &uuid : sorted) {
            uuids.push_back(JsonText::toStd(uuid));
        }
        document[JsonText::toStd(it.key())] = uuids;
    }
    co_await SharedPreferencesController::saveItem(JsonText::dumpText(document), confirmationsItem(), this);
}

QCoro::Task<void> KdsProviderCashierSide::loadSavedKDSConfirmationsFromLocalStorage()
{
    QPointer<KdsProviderCashierSide> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(confirmationsItem(), this);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !stored) {
        co_return;
    }
    const Json document = JsonText::parse(*stored);
    if (JsonText::isBad(document) || !document.is_object()) {
        co_return;
    }
    // Reading goes into a separate map, so a station entry that is not an array abandons the load
    // with the held confirmations unchanged.
    QHash<QString, QSet<QString>> loaded;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!it.value().is_array()) {
            co_return;
        }
        QSet<QString> &uuids = loaded[JsonText::toQString(it.key())];
        for (const auto &uuid : it.value()) {
            if (uuid.is_string()) {
                uuids.insert(JsonText::toQString(uuid.get<std::string>()));
            } else if (uuid.is_number()) {
                uuids.insert(JsonText::toQString(uuid.dump()));
            }
        }
    }
    // The loaded map replaces the held one and is not merged with it, so loading belongs before
    // the first sending round.
    m_confirmations = loaded;
}

QCoro::Task<void> KdsProviderCashierSide::deleteKDSConfirmations()
{
    try {
        co_await SharedPreferencesController::deleteItem(confirmationsItem(), this);
    } catch (const std::exception &) { }
}
