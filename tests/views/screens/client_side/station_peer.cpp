/*
 * Builds stations that live inside a test program: the network environment of one station held in
 * memory, and a peer that joins such an environment to a server, a link and both the cashier and
 * the display service. The environments hand out functions that read the owning object's fields at
 * the time of the call, so a test can change a session, a shift or an answer while the station
 * runs. What the link passes to the peer is recorded in plain lists for the test to compare. A
 * peer is constructed, given its extra record fields if needed, then started; its destructor
 * detaches the link before stopping the server.
 */
#include "station_peer.h"

#include "data/models/auth.h"
#include "data/models/user.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/station_link_routes.h"
#include "support/free_port.h"
#include "support/wait_for.h"

using namespace std::chrono_literals;

// The port is searched once, on the first call, and then kept. A second search would find the port
// taken by the stations already listening and return another one.
quint16 stationTestPort()
{
    static const quint16 port = [] {
        QList<QHostAddress> addresses;
        for (int host = 1; host <= 9; ++host) {
            addresses << QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
        }
        return freeLoopbackPort(addresses);
    }();
    return port;
}

// The functions below capture `this`, so the object must stay where it is and outlive every copy
// of `environment`. Session, shift and foreground are read on each call, while the port is a plain
// value fixed in each copy.
StationNetworkEnvironment::StationNetworkEnvironment(QString address, QString uniqueId)
    : ip(std::move(address))
{
    preferences.insert(LocalSynchronizationProvider::uniqueAppIdItem(), uniqueId);
    environment.port = stationTestPort();
    environment.wifiIpv4 = [this]() -> std::optional<QString> { return ip; };
    // A name that was never saved gives nullopt, which differs from a saved empty string.
    environment.loadItem = [this](QString name) -> QCoro::Task<std::optional<QString>> {
        co_return preferences.contains(name) ? std::optional<QString>(preferences.value(name)) : std::nullopt;
    };
    environment.saveItem = [this](QString value, QString name) -> QCoro::Task<void> {
        preferences.insert(name, value);
        co_return;
    };
    environment.deleteItem = [this](QString name) -> QCoro::Task<void> {
        preferences.remove(name);
        co_return;
    };
    environment.deviceIdentifier = []() -> QCoro::Task<std::optional<QString>> { co_return QString(); };
    environment.session = [this] { return session; };
    environment.currentShift = [this] { return shift; };
    environment.restaurantSettings = [] { return std::shared_ptr<const RestaurantSettings>(); };
    environment.applicationKey = [](QString) -> std::optional<QString> { return std::nullopt; };
    environment.appInForeground = [this] { return foreground; };
    environment.occupiedTablesWithOrders = [] { return QList<StationTableOrders>(); };
    environment.afterReceiveTablesFromOtherDevices = [] {};
}

// Members are initialised in the order of the header, where `environment` comes before `link`, so
// the link already receives a filled pointer here.
StationPeer::StationPeer(QString address, QString id, std::optional<QString> cashierName,
    std::optional<qint64> shiftId, bool isDisplay)
    : ip(address)
    , uniqueId(id)
    , networkEnvironment(address, id)
    , link(std::make_shared<StationLink>(environment))
{
    // Without a name the session stays empty, and the station acts as one where nobody is logged
    // in.
    if (cashierName) {
        User user;
        user.id = 7;
        user.first_name = cashierName;
        user.last_name = QStringLiteral("Ali");
        user.membership_no = QStringLiteral("M-100");
        user.account_type = QStringLiteral("cashier");
        Auth auth;
        auth.user = user;
        auth.token = QStringLiteral("token");
        auth.loggedInAt = QDateTime(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC);
        networkEnvironment.session = auth;
    }
    if (shiftId) {
        Shift shift;
        shift.server_id = QString::number(*shiftId);
        networkEnvironment.shift = shift;
    }
    network = std::make_unique<LocalSynchronizationProvider>(networkEnvironment.environment);

    // The link was made from this same shared object, so what is filled in from here on reaches it
    // too.
    environment->port = stationTestPort();
    environment->ownRecord = [this] { return std::optional<Json>(record()); };
    environment->ownAddress = [this] { return std::optional<QString>(ip); };
    environment->loggedInUser = [this]() -> std::optional<User> {
        if (!networkEnvironment.session) {
            return std::nullopt;
        }
        return networkEnvironment.session->user;
    };
    environment->shell = &shell;
    environment->afterPairingDecision = [this] { ++pairingDecisions; };
    environment->addGiftFromClientScreen
        = [this](QString code, std::optional<qint64> orderId) -> QCoro::Task<bool> {
        // The attempt is recorded before the answer is given, so a refused code counts in `gifts`
        // as well.
        gifts.append({code, orderId});
        co_return giftAnswer;
    };
    environment->addPhoneNumberOnOrder = [this](std::optional<QString> uuid, std::optional<QString> phone) {
        phones.append({uuid, phone});
    };
    cashier = std::make_unique<CashierSideForClientScreenProvider>();
    display = std::make_unique<ClientSideScreenProvider>();
    cashier->setLink(link);
    display->setLink(link);
    if (isDisplay) {
        display->activateClientSide();
    }
    LocalSynchronizationProvider *raw = network.get();
    registerStationLinkRoutes(
        [raw](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
            raw->setRouteHandler(route, std::move(handler), std::move(check));
        },
        link);
}

// The functions in the environment capture `this`, and others may still hold the link. The content
// is therefore overwritten, not the pointer, so each holder sees the empty environment before the
// members go away.
StationPeer::~StationPeer()
{
    *environment = *StationLinkEnvironment::empty();
    stop();
    link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::client);
    link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::cashier);
}

// Uses the network's own device once there is one, and a minimal record built from the address and
// id before that.
Json StationPeer::record() const
{
    Json made = Json::object();
    if (const auto device = network->tavrixDevice()) {
        made = device->toJson();
    } else {
        made = Json {{"app", "tavrix"}, {"ip", JsonText::toStd(ip)},
            {"appUniqueId", JsonText::toStd(uniqueId)}, {"isAndroidDevice", false}};
    }
    // Applied last, so an extra replaces a field of the same name.
    for (auto it = recordExtras.begin(); it != recordExtras.end(); ++it) {
        made[it.key()] = it.value();
    }
    return made;
}

LinkedStation StationPeer::linked() const
{
    return *LinkedStation::fromJson(record());
}

// Finishing init is not enough: the result is false when there is no server or it could not
// listen.
bool StationPeer::start()
{
    TestWait::waitFor(network->init(), 10s);
    return network->server() && network->server()->isListening();
}

// Does nothing without a server, so the destructor can call it on a peer that was never started.
void StationPeer::stop()
{
    if (network && network->server()) {
        network->server()->stopServer();
    }
}
