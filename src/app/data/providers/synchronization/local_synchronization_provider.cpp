/*
 * Keeps this station in touch with the others on its subnet, through a registry of their records,
 * a small server and two timers. init() loads the id and the device order, binds the server to the
 * Wi-Fi address, registers the routes and starts both timers, which launch the subnet scan and the
 * check of known stations. Both post the own record with _doesIpHaveAppInstalled(), and a valid
 * answer enters the registry through discoveredNewDevice(), as does a record posted to route "/".
 * m_timerGeneration lets running work notice that its timers were cancelled. Occupied tables and
 * print turns are delegated to two exchange objects.
 */
#include "data/providers/synchronization/local_synchronization_provider.h"

#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/device_info.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/app_settings_key.h"
#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/near_pay/near_pay_terminal.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/local_network_logging.h"
#include "data/providers/synchronization/occupied_tables_exchange.h"
#include "data/providers/synchronization/print_turn_exchange.h"
#include "data/providers/synchronization/station_address_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/copy_of.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "logic/version_one_uuid.h"

#include <QSet>

#include <set>
#include <vector>

using namespace std::chrono_literals;

namespace {
// The scan awaits one slice before it starts the next, so it has at most ten probes of its own
// open at a time.
constexpr int kSliceSize = 10;
// The stations of one subnet: the registry never holds more.
constexpr qsizetype kMaxDevices = 254;

// The scan can touch over 250 addresses, so its 480 s is much longer than the 40 s of the check,
// which asks only stations already in the registry: twelve checks fit into one search period.
std::chrono::milliseconds searchPeriod()
{
    return NamedPeriods::get(QStringLiteral("localNetwork.searchPeriod"), 480s);
}

std::chrono::milliseconds syncPeriod()
{
    return NamedPeriods::get(QStringLiteral("localNetwork.syncPeriod"), 40s);
}

std::chrono::milliseconds reprobeWait()
{
    return NamedPeriods::get(QStringLiteral("localNetwork.reprobeWait"), 5s);
}

// Reads a decimal number out of text from storage or the back-end. " 42 " gives 42, while "12a",
// blank text and a number beyond 64 bits give none, because toLongLong() clears ok for them.
std::optional<qint64> wholeNumber(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Accepts surrounding blanks, since only the trimmed text is parsed; a caller that keeps the
// address has to trim it too, as _init() does.
bool validIpv4(const std::optional<QString> &address)
{
    return address && !address->trimmed().isEmpty() && AppValidators::parseIp(address->trimmed()).has_value();
}
} // namespace

// Starts with an empty environment, so each source falls back to the program's services, or to a
// fixed default where there is no service to ask.
LocalSynchronizationProvider::LocalSynchronizationProvider(QObject *parent)
    : LocalSynchronizationProvider(LocalSynchronizationEnvironment {}, parent)
{ }

LocalSynchronizationProvider::LocalSynchronizationProvider(
    LocalSynchronizationEnvironment environment, QObject *parent)
    : MainApiController(parent)
    , m_environment(std::move(environment))
    , m_tables(std::make_unique<OccupiedTablesExchange>(*this))
    , m_printTurns(std::make_unique<PrintTurnExchange>(*this))
{ }

// Stops the timers while the members are still alive, and moves the generation on, so no tick can
// start new work on a station that is going away.
LocalSynchronizationProvider::~LocalSynchronizationProvider()
{
    _cancelTimers();
}

bool LocalSynchronizationProvider::timersRunning() const
{
    return (m_searchTimer && m_searchTimer->isActive()) || (m_syncTimer && m_syncTimer->isActive());
}

// Compares the text exactly. Probes store the normal form that the address parser prints, so pass
// the address in that spelling.
std::optional<TavrixDevice> LocalSynchronizationProvider::deviceWithIp(const QString &ip) const
{
    for (const auto &device : m_devices) {
        if (device.ip == ip) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<TavrixDevice> LocalSynchronizationProvider::deviceWithId(const QString &appUniqueId) const
{
    for (const auto &device : m_devices) {
        if (device.appUniqueId == appUniqueId) {
            return device;
        }
    }
    return std::nullopt;
}

// --- sources ----------------------------------------------------------------------

std::optional<QString> LocalSynchronizationProvider::_readWifiIpv4() const
{
    if (m_environment.wifiIpv4) {
        return m_environment.wifiIpv4();
    }
    return StationAddressProvider::current()->wifiIpv4();
}

std::optional<Auth> LocalSynchronizationProvider::_session() const
{
    if (m_environment.session) {
        return m_environment.session();
    }
    // A service that is not there reads as no session. The other sources below do the same, so the
    // station can run before, or without, those services.
    auto *authorization = findService<AuthorizationProvider>();
    return authorization ? authorization->auth() : std::nullopt;
}

std::optional<Shift> LocalSynchronizationProvider::_currentShift() const
{
    if (m_environment.currentShift) {
        return m_environment.currentShift();
    }
    auto *shifts = findService<ShiftProvider>();
    return shifts ? shifts->activeShift() : std::nullopt;
}

// A shift whose server_id is missing or not a number counts as no shift here, and
// chooseDeviceOrder() then clears the device order.
std::optional<qint64> LocalSynchronizationProvider::_currentShiftId() const
{
    const auto shift = _currentShift();
    return shift ? wholeNumber(shift->server_id) : std::nullopt;
}

std::shared_ptr<const RestaurantSettings> LocalSynchronizationProvider::_restaurantSettings() const
{
    if (m_environment.restaurantSettings) {
        return m_environment.restaurantSettings();
    }
    auto *restaurant = findService<RestaurantProvider>();
    return restaurant ? restaurant->restaurantSettings() : nullptr;
}

std::optional<QString> LocalSynchronizationProvider::_applicationKey(const QString &name) const
{
    if (m_environment.applicationKey) {
        return m_environment.applicationKey(name);
    }
    auto *restaurant = findService<RestaurantProvider>();
    if (!restaurant) {
        return std::nullopt;
    }
    // The first key with the name decides, even if it has no value; null entries in the list are
    // skipped.
    for (const auto &key : restaurant->appKeys()) {
        if (key && key->key_name == name) {
            return key->key_value;
        }
    }
    return std::nullopt;
}

QDateTime LocalSynchronizationProvider::_now() const
{
    return m_environment.now ? m_environment.now() : TimeProvider::currentUTCMoment();
}

QCoro::Task<std::optional<QString>> LocalSynchronizationProvider::_loadItem(QString name)
{
    if (m_environment.loadItem) {
        co_return co_await m_environment.loadItem(name);
    }
    try {
        co_return co_await SharedPreferencesController::getDataItem(name, this);
    } catch (const std::exception &error) {
        // A damaged or foreign value reads as none; the station makes a new one.
        ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("station preference unreadable"),
            {{"item", name.toStdString()}, {"error", error.what()}});
        co_return std::nullopt;
    }
}

QCoro::Task<void> LocalSynchronizationProvider::_saveItem(QString value, QString name)
{
    if (m_environment.saveItem) {
        co_await m_environment.saveItem(value, name);
        co_return;
    }
    co_await SharedPreferencesController::saveItem(value, name, this);
}

QCoro::Task<void> LocalSynchronizationProvider::_deleteItem(QString name)
{
    if (m_environment.deleteItem) {
        co_await m_environment.deleteItem(name);
        co_return;
    }
    try {
        co_await SharedPreferencesController::deleteItem(name, this);
    } catch (const std::exception &error) {
        ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("station preference not deleted"),
            {{"item", name.toStdString()}, {"error", error.what()}});
    }
}

LocalNetworkSendOptions LocalSynchronizationProvider::_sendOptions() const
{
    LocalNetworkSendOptions options;
    // Sent from the announced address, so that peers see the address the
    // record gives (a station with several addresses otherwise answers from
    // whichever the system picks).
    options.sourceAddress = m_wifiIp.value_or(QString());
    options.port = m_environment.port;
    return options;
}

// --- the station's own record ----------------------------------------------------------

namespace {
// The record's Android flag tells a paired cashier that this station takes
// card payments on its own terminal. No station of this system has one, so
// the flag is false unless a terminal was installed on this station (a test
// card terminal); the terminal service is not created for the question.
bool carriesCardTerminal()
{
    ServiceRegistry *registry = ServiceRegistry::current();
    if (!registry || !registry->isCreated<NearPayProvider>()) {
        return false;
    }
    const auto terminal = registry->read<NearPayProvider>().terminal();
    return terminal && terminal->isPresent();
}
} // namespace

// Builds the record that probes send and route "/" returns. It is none until both the address and
// the id are known, and that alone keeps the station silent: probes then return false and the
// route answers null.
std::optional<TavrixDevice> LocalSynchronizationProvider::tavrixDevice() const
{
    if (!m_wifiIp || m_wifiIp->isEmpty() || m_appUniqueId.isEmpty()) {
        return std::nullopt;
    }
    TavrixDevice device;
    device.ip = *m_wifiIp;
    device.appUniqueId = m_appUniqueId;
    device.isClientScreenDevice = isThisClientScreenDevice();
    device.isKDSDevice = isThisKDSDevice();
    device.isPaymentTerminalDevice = isThisPaymentTerminalDevice();
    device.isAndroidDevice = carriesCardTerminal();
    const auto session = _session();
    if (session && session->user) {
        device.cashierName = session->user->fullName();
    }
    if (session) {
        device.loggedInAt = session->loggedInAt;
    }
    const auto shift = _currentShift();
    const auto settings = _restaurantSettings();
    // The business details are filled only while a shift is open and the settings are loaded;
    // otherwise these fields keep the defaults of the record.
    if (shift && settings) {
        device.companyName = settings->ar_business_name;
        device.companyLogo = settings->menu_image;
        device.menuLink = settings->menu_url;
        device.receiptAmountToPointsRatio = settings->equivalent_points;
    }
    // Peers use this field to decide whether the station takes part: one without a shift id is
    // left out of the order choice and is sent no tables on discovery.
    device.shiftId = shift ? wholeNumber(shift->server_id) : std::nullopt;
    // An order not loaded yet is announced as 0, the same value deviceOrderInLocalNetwork() uses
    // when nothing is stored.
    device.deviceOrder = m_deviceOrder.value_or(0);
    device.quovaAppLink = _applicationKey(QStringLiteral("quova_app"));
    device.customerScreenTimer = settings ? settings->customer_screen_timer : 25;
    return device;
}

bool LocalSynchronizationProvider::isThisClientScreenDevice() const
{
    return m_environment.isClientScreenDevice && m_environment.isClientScreenDevice();
}

bool LocalSynchronizationProvider::isThisKDSDevice() const
{
    return m_environment.isKDSDevice && m_environment.isKDSDevice();
}

bool LocalSynchronizationProvider::isThisPaymentTerminalDevice() const
{
    const auto session = _session();
    return session && session->user && session->user->isPaymentTerminal();
}

bool LocalSynchronizationProvider::appInForeground() const
{
    if (m_environment.appInForeground) {
        return m_environment.appInForeground();
    }
    auto *settings = findService<AppSettingsProvider>();
    // Without the settings service the station counts as being in the foreground, so scans and
    // checks still run.
    return !settings || settings->firstWidgetLifeCycleState() == AppLifecycleState::resumed;
}

// --- init -----------------------------------------------------------------------------------

QCoro::Task<void> LocalSynchronizationProvider::init(bool clearOldData)
{
    QPointer<LocalSynchronizationProvider> self(this);
    // One initialisation at a time: the port is never bound twice and the
    // timers never doubled.
    const auto turn = co_await m_initGate.enter();
    if (!self) {
        co_return;
    }
    co_await _init(clearOldData);
}

// Brings the station up, or up again after a change of address. The id and the order are loaded
// before any probe is sent, because the own record carries both.
QCoro::Task<void> LocalSynchronizationProvider::_init(bool clearOldData)
{
    QPointer<LocalSynchronizationProvider> self(this);
    co_await _loadLocalAppId();
    if (!self) {
        co_return;
    }
    // Awaited for its side effect: it fills m_deviceOrder, so the first records sent already show
    // the stored order instead of 0.
    co_await deviceOrderInLocalNetwork();
    if (!self) {
        co_return;
    }
    if (clearOldData) {
        clearData();
        _cancelTimers();
        if (m_server) {
            m_server->stopServer();
        }
    }
    const auto address = _readWifiIpv4();
    if (!validIpv4(address)) {
        // Without an address the station stays off; a server and timers of
        // an earlier init are left, and their next tick sees no address.
        m_wifiIp.reset();
        qCDebug(lcLocalNetwork) << "no Wi-Fi IPv4 address: the station network stays off";
        co_return;
    }
    m_wifiIp = address->trimmed();
    // A new address means the station has moved, so the entries found from the old one are dropped
    // and a new server object is made, as a StationServer is given its address at construction.
    if (m_server && m_server->address() != *m_wifiIp) {
        clearData();
        m_server->stopServer();
        m_server.reset();
    }
    if (!m_server) {
        m_server = std::make_unique<StationServer>(*m_wifiIp, m_environment.port);
    }
    // On a repeated init with the same address the server object is kept. Stopping it first
    // releases the port before init() takes it again.
    m_server->stopServer();
    m_server->init();
    _registerRoutes();
    _restartTimers();
    // Must be read after _restartTimers(), which raises the generation through _cancelTimers().
    // With a value read earlier, _cancelledSince() would be true at once and the scan would stop
    // before its first slice.
    const quint64 generation = m_timerGeneration;
    TaskScope::of(this).start(_searchNetwork(generation), QStringLiteral("station subnet scan"));
    TaskScope::of(this).start(_connectedDevicesSync(generation), QStringLiteral("known-station check"));
}

// Takes the id from memory, then from the preferences, and only then creates one and saves it, so
// the station keeps its identity across restarts. Peers key their registry by this id.
QCoro::Task<void> LocalSynchronizationProvider::_loadLocalAppId()
{
    if (!m_appUniqueId.isEmpty()) {
        co_return;
    }
    QPointer<LocalSynchronizationProvider> self(this);
    const auto stored = co_await _loadItem(uniqueAppIdItem());
    if (!self) {
        co_return;
    }
    if (stored && !stored->isEmpty()) {
        m_appUniqueId = *stored;
        co_return;
    }
    const QString created = co_await _createUniqueDeviceId();
    if (!self) {
        co_return;
    }
    if (!m_appUniqueId.isEmpty()) {
        co_return; // set meanwhile; the id never changes once known
    }
    // Set before the save is awaited, so that other code running during the write already sees the
    // id and does not create a second one.
    m_appUniqueId = created;
    co_await _saveItem(created, uniqueAppIdItem());
}

QCoro::Task<QString> LocalSynchronizationProvider::_createUniqueDeviceId()
{
    std::optional<QString> identifier;
    try {
        // Not as one ?: expression: GCC 12 can mix up the results of two co_awaits in it.
        if (m_environment.deviceIdentifier) {
            identifier = co_await m_environment.deviceIdentifier();
        } else {
            identifier = co_await getAppId();
        }
    } catch (const std::exception &) {
        identifier.reset();
    }
    if (identifier && !identifier->trimmed().isEmpty()) {
        co_return identifier->trimmed();
    }
    // This value differs with each call, unlike the device identifier, so it is only stable
    // because _loadLocalAppId() saves the result.
    co_return VersionOneUuid::create();
}

// Lets another service serve a route, before or after the server exists. The entry is kept in
// m_otherRoutes and also applied at once to a server that is there; otherwise _registerRoutes()
// applies it during the next init.
void LocalSynchronizationProvider::setRouteHandler(
    LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check)
{
    m_otherRoutes[route] = RouteEntry {std::move(handler), std::move(check)};
    if (m_server) {
        // The server gets copies and the map keeps its own, because a change of address replaces
        // the server and the routes have to be registered again.
        m_server->registerRoute(route, m_otherRoutes[route].handler, m_otherRoutes[route].check);
    }
}

void LocalSynchronizationProvider::_registerRoutes()
{
    QPointer<LocalSynchronizationProvider> self(this);
    // Turns a member function into a route handler. The handler holds a QPointer instead of a bare
    // pointer, so a request that arrives after the station is gone gets an empty reply.
    auto own = [self](QCoro::Task<StationReply> (LocalSynchronizationProvider::*member)(StationRequest)) {
        return [self, member](StationRequest request) -> QCoro::Task<StationReply> {
            if (!self) {
                co_return std::nullopt;
            }
            co_return co_await (self.data()->*member)(std::move(request));
        };
    };
    // A section of this station lives as long as the station itself.
    auto part = [self](auto member, auto *section) {
        return [self, member, section](StationRequest request) -> QCoro::Task<StationReply> {
            if (!self) {
                co_return std::nullopt;
            }
            co_return co_await (section->*member)(std::move(request));
        };
    };
    // Walks all end points, so that each has some handler, even if it only gives an empty reply.
    // The four routes named below are bound to this class and its exchanges; m_otherRoutes is
    // consulted only for the rest.
    for (const auto route : allLocalServerEndPoints()) {
        switch (route) {
        case LocalServerEndPoints::splash:
            m_server->registerRoute(route, own(&LocalSynchronizationProvider::_handlerBackSlash));
            break;
        case LocalServerEndPoints::tables:
            m_server->registerRoute(route, part(&OccupiedTablesExchange::handleRoute, m_tables.get()));
            break;
        case LocalServerEndPoints::printSync:
            m_server->registerRoute(route, part(&PrintTurnExchange::handlePrintSync, m_printTurns.get()));
            break;
        case LocalServerEndPoints::printPermit:
            m_server->registerRoute(route, part(&PrintTurnExchange::handlePrintPermit, m_printTurns.get()));
            break;
        default: {
            const auto it = m_otherRoutes.find(route);
            if (it != m_otherRoutes.end() && it->second.handler) {
                m_server->registerRoute(route, it->second.handler, it->second.check);
            } else {
                // Served by a service that has not plugged in: an empty reply.
                m_server->registerRoute(
                    route, [](StationRequest) -> QCoro::Task<StationReply> { co_return std::nullopt; });
            }
            break;
        }
        }
    }
}

// Ends the current timer round. Stopping the timers does not stop a scan already under way; the
// raised generation does, as the scan compares it before each slice.
void LocalSynchronizationProvider::_cancelTimers()
{
    ++m_timerGeneration;
    if (m_searchTimer) {
        m_searchTimer->stop();
        delete m_searchTimer.data();
    }
    if (m_syncTimer) {
        m_syncTimer->stop();
        delete m_syncTimer.data();
    }
}

void LocalSynchronizationProvider::_restartTimers()
{
    _cancelTimers();
    m_searchTimer = new ClockTimer(this);
    m_searchTimer->setInterval(searchPeriod());
    connect(m_searchTimer, &ClockTimer::timeout, this, &LocalSynchronizationProvider::_onSearchTick);
    m_searchTimer->start();
    m_syncTimer = new ClockTimer(this);
    m_syncTimer->setInterval(syncPeriod());
    connect(m_syncTimer, &ClockTimer::timeout, this, &LocalSynchronizationProvider::_onSyncTick);
    m_syncTimer->start();
}

// Starts a check while there is an address and a server. Otherwise it retires only its own timer
// and leaves the restart to the search tick, which calls init().
void LocalSynchronizationProvider::_onSyncTick()
{
    if (m_wifiIp && !m_wifiIp->isEmpty() && m_server) {
        TaskScope::of(this).start(
            _connectedDevicesSync(m_timerGeneration), QStringLiteral("known-station check"));
        return;
    }
    // Work begun by the timers is outdated once the address is gone, so it is cancelled just as
    // _cancelTimers() would do it.
    ++m_timerGeneration;
    if (m_syncTimer) {
        m_syncTimer->stop();
        // Deletion is deferred because this slot runs inside the timer's own timeout signal.
        m_syncTimer->deleteLater();
    }
}

// Doubles as the recovery path: when the address or the server is missing it runs init(), which
// reads the address again and, if there is one, creates both timers anew.
void LocalSynchronizationProvider::_onSearchTick()
{
    if (m_wifiIp && !m_wifiIp->isEmpty() && m_server) {
        TaskScope::of(this).start(_searchNetwork(m_timerGeneration), QStringLiteral("station subnet scan"));
        return;
    }
    ++m_timerGeneration;
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->deleteLater();
    }
    TaskScope::of(this).start(init(), QStringLiteral("station network init"));
}

// Work started by hand passes no generation and is never cancelled this way. A scan started in
// generation 7 sees true as soon as _cancelTimers() has made it 8.
bool LocalSynchronizationProvider::_cancelledSince(std::optional<quint64> startedByTimers) const
{
    return startedByTimers && *startedByTimers != m_timerGeneration;
}

// --- probes, scan and check -------------------------------------------------------------------

QCoro::Task<bool> LocalSynchronizationProvider::connectToDeviceWithIp(QString ip, bool deleteDeviceIfNotFound)
{
    co_return co_await _doesIpHaveAppInstalled(std::move(ip), deleteDeviceIfNotFound);
}

// Probes one address by posting the own record to route "/" and waiting for the other side's
// record. One exchange introduces both stations, since the receiver registers the sender in
// _handlerBackSlash(). True means that a readable record came back and was handed to the registry.
QCoro::Task<bool> LocalSynchronizationProvider::_doesIpHaveAppInstalled(
    QString ip, bool deleteDeviceIfNotFound)
{
    const auto own = tavrixDevice();
    if (!own) {
        co_return false;
    }
    // Only literal IPv4 addresses are probed (a typed address included).
    const auto host = AppValidators::parseIp(ip.trimmed());
    if (!host) {
        co_return false;
    }
    // The request and the registry both use the parsed form, so the lookup in deleteDevice()
    // matches the address stored by an earlier probe.
    const QString address = host->toString();
    QPointer<LocalSynchronizationProvider> self(this);
    Json body = own->toJson();
    const auto options = _sendOptions();
    auto request = localNetworkRequest(body, address, LocalServerEndPoints::splash,
        localNetworkConnectionTimeout(LocalServerEndPoints::splash), options);
    const auto reply = co_await std::move(request);
    if (!self) {
        co_return false;
    }
    // A station without a record of its own answers null. find() gives end() for JSON that is not
    // an object, so such a reply ends up as "not found" without an error.
    const auto marker = reply ? reply->find("app") : Json::const_iterator();
    if (reply && marker != reply->end() && marker->is_string()
        && JsonText::toQString(marker->get<std::string>()) == TavrixDevice::applicationMarker()) {
        auto record = TavrixDevice::fromJson(*reply);
        // The marker was there but the record could not be read. This counts as no answer, yet an
        // existing entry stays, since the deletion below is not reached.
        if (!record) {
            co_return false;
        }
        // The station is where it answered, whatever its record says.
        record->ip = address;
        record->lastSync = _now();
        discoveredNewDevice(std::move(*record));
        co_return true;
    }
    // Set only by callers that have a reason to believe the station is gone, such as the second
    // round of _connectedDevicesSync().
    if (deleteDeviceIfNotFound) {
        deleteDevice(address);
    }
    co_return false;
}

// Adds or refreshes one registry entry and keeps ids and addresses unique. A record without an
// address or an id is ignored, because it could not be matched later.
void LocalSynchronizationProvider::discoveredNewDevice(TavrixDevice record)
{
    if (record.ip.isEmpty() || record.appUniqueId.isEmpty()) {
        return;
    }
    // One entry per station and one per address: the newest record wins, so
    // a host posting under ever new ids still holds a single entry.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].appUniqueId == record.appUniqueId) {
            at = i;
            break;
        }
    }
    bool tablesDropped = false;
    // Removes other entries that hold the same address, together with their tables. Going
    // backwards keeps the remaining indexes valid, and the kept position moves down when something
    // before it goes. With A at .5, B at .7 and C at .9, a record of C from .5 removes A at index
    // 0, so C's index drops from 2 to 1 and is then overwritten.
    for (qsizetype i = m_devices.size() - 1; i >= 0; --i) {
        if (i != at && m_devices[i].ip == record.ip) {
            tablesDropped = m_tablesOfOtherDevices.remove(m_devices[i].appUniqueId) > 0 || tablesDropped;
            m_devices.removeAt(i);
            if (i < at) {
                --at;
            }
        }
    }
    // A known station is refreshed in place even when the registry is full; the limit only turns
    // away new ids.
    if (at >= 0) {
        m_devices[at] = record;
    } else if (m_devices.size() >= kMaxDevices) {
        qCDebug(lcLocalNetwork).noquote()
            << "station not registered, the registry is full:" << record.describe();
        // A full registry can still have dropped tables if the removal above took place, so the
        // notice is sent on this path too.
        if (tablesDropped) {
            m_tables->notifyTables();
        }
        notifyListeners();
        return;
    } else {
        m_devices.append(record);
    }
    if (tablesDropped) {
        m_tables->notifyTables();
    }
    qCDebug(lcLocalNetwork).noquote() << "station registered:" << record.describe();
    // A station with an open shift gets the current tables as soon as its record arrives, instead
    // of waiting for the next change. Customer displays neither send nor receive them here.
    if (tavrixDevice() && !isThisClientScreenDevice() && !record.isClientScreenDevice && record.shiftId) {
        if (const auto document = m_tables->tablesData()) {
            m_tables->sendToDevice(record, *document);
        }
    }
    notifyListeners();
}

// Forgets the station at this address along with the tables it sent. Stopping at the first match
// is enough, as discoveredNewDevice() allows one entry per address.
void LocalSynchronizationProvider::deleteDevice(const QString &ip)
{
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].ip != ip) {
            continue;
        }
        // Copied before the removal, which destroys the entry the id is read from.
        const QString id = m_devices[i].appUniqueId;
        m_devices.removeAt(i);
        m_tablesOfOtherDevices.remove(id);
        m_tables->notifyTables();
        notifyListeners();
        return;
    }
}

// Removes the entry first and lets the probe create it again, so a station that no longer answers
// stays out and one that does gets a fresh record.
QCoro::Task<void> LocalSynchronizationProvider::reSyncDevice(TavrixDevice record)
{
    QPointer<LocalSynchronizationProvider> self(this);
    deleteDevice(record.ip);
    const bool answered = co_await _doesIpHaveAppInstalled(record.ip, false);
    if (self && answered) {
        co_await chooseDeviceOrder();
    }
}

QCoro::Task<void> LocalSynchronizationProvider::syncUpdatesWithConnectedDevicesOnly()
{
    co_await _connectedDevicesSync(std::nullopt);
}

// Looks for stations not yet known by probing the addresses that share the first three parts of
// the own one. It does nothing while another scan runs, in the background or without an address.
QCoro::Task<void> LocalSynchronizationProvider::_searchNetwork(std::optional<quint64> startedByTimers)
{
    if (m_isSearching || !appInForeground() || !m_wifiIp) {
        co_return;
    }
    QPointer<LocalSynchronizationProvider> self(this);
    m_isSearching = true;
    bool cancelled = false;
    notifyListeners();
    try {
        // Copied because init() can change or reset m_wifiIp while the scan is suspended.
        const QString own = *m_wifiIp;
        const QString prefix = own.left(own.lastIndexOf(QLatin1Char('.')));
        // Known stations are left out, since _connectedDevicesSync() covers them.
        QSet<QString> known;
        for (const auto &device : m_devices) {
            known.insert(device.ip);
        }
        QStringList candidates;
        // With an own address ending in .20 and two known stations in the subnet, 255 numbers
        // minus 3 leave 252 candidates, that is 26 slices, the last one with 2 probes.
        for (int n = 1; n <= 255; ++n) {
            const QString candidate = prefix + QLatin1Char('.') + QString::number(n);
            if (candidate != own && !known.contains(candidate)) {
                candidates.append(candidate);
            }
        }
        bool anyAnswered = false;
        for (qsizetype start = 0; start < candidates.size(); start += kSliceSize) {
            if (!self) {
                break;
            }
            if (_cancelledSince(startedByTimers)) {
                cancelled = true;
                break;
            }
            // A QCoro task starts running when it is created, so filling this vector sets the
            // whole slice going at once, and the loop after it only collects the results.
            std::vector<QCoro::Task<bool>> probes;
            for (qsizetype i = start; i < std::min(start + kSliceSize, candidates.size()); ++i) {
                probes.push_back(_doesIpHaveAppInstalled(candidates[i], false));
            }
            for (auto &probe : probes) {
                // The await stands on the left of || on purpose: the other way round, the first
                // success would short-circuit and the remaining probes of the slice would not be
                // awaited.
                anyAnswered = (co_await std::move(probe)) || anyAnswered;
            }
        }
        // The order is chosen once, after the loop, so that it takes account of all the stations
        // found in this scan.
        if (self && anyAnswered) {
            co_await chooseDeviceOrder();
        }
    } catch (const std::exception &error) {
        ErrorTracking::log(
            ErrorLevel::Warning, QStringLiteral("station subnet scan failed"), {{"error", error.what()}});
    }
    // Reached after an exception as well. If the flag stayed set, every later scan would return at
    // its first line.
    if (self) {
        m_isSearching = false;
        notifyListeners();
        // A re-initialisation cancelled this scan, and the scan of its new
        // round found this one running and did nothing: the new round scans
        // now, or the rest of the subnet would wait for the next search tick
        // (a station that came up meanwhile stayed unknown for minutes).
        if (cancelled && m_wifiIp && m_server && m_searchTimer && m_searchTimer->isActive()) {
            TaskScope::of(this).start(
                _searchNetwork(m_timerGeneration), QStringLiteral("station subnet scan"));
        }
    }
}

// Refreshes the known stations in two rounds. The first asks them one after another and only notes
// who was silent; the second, after a pause, asks the silent ones again and removes those that
// still do not answer. A single lost reply therefore does not cost a station its entry.
QCoro::Task<void> LocalSynchronizationProvider::_connectedDevicesSync(std::optional<quint64> startedByTimers)
{
    if (m_devices.isEmpty() || !appInForeground()) {
        co_return;
    }
    QPointer<LocalSynchronizationProvider> self(this);
    // Works on a copy, because each answer goes through discoveredNewDevice(), which can replace,
    // remove or append entries while this loop is suspended.
    const QList<TavrixDevice> snapshot = m_devices;
    QStringList silent;
    for (qsizetype start = 0; start < snapshot.size(); start += kSliceSize) {
        if (!self) {
            co_return;
        }
        if (!appInForeground()) {
            continue;
        }
        for (qsizetype i = start; i < std::min(start + kSliceSize, snapshot.size()); ++i) {
            if (!self || _cancelledSince(startedByTimers)) {
                break;
            }
            const QString ip = snapshot[i].ip;
            const bool answered = co_await _doesIpHaveAppInstalled(ip, false);
            if (!answered && !silent.contains(ip)) {
                silent.append(ip);
            }
        }
    }
    if (!self) {
        co_return;
    }
    // Runs before the pause, so that a clash of order numbers is settled from the fresh records
    // without waiting for the silent stations.
    co_await chooseDeviceOrder();
    if (!self || silent.isEmpty()) {
        co_return;
    }
    co_await ClockTimer::pause(reprobeWait());
    for (qsizetype start = 0; start < silent.size(); start += kSliceSize) {
        if (!self) {
            co_return;
        }
        std::vector<QCoro::Task<bool>> probes;
        for (qsizetype i = start; i < std::min(start + kSliceSize, silent.size()); ++i) {
            // This time a missing reply deletes the entry, and the probes of a slice run side by
            // side.
            probes.push_back(_doesIpHaveAppInstalled(silent[i], true));
        }
        for (auto &probe : probes) {
            co_await std::move(probe);
        }
    }
}

// --- route "/" -----------------------------------------------------------------------------------

QCoro::Task<StationReply> LocalSynchronizationProvider::_handlerBackSlash(StationRequest request)
{
    // Without a record of its own the station does not register the sender either; the null it
    // returns makes the sender's probe fail.
    if (!tavrixDevice()) {
        co_return Json(nullptr);
    }
    QPointer<LocalSynchronizationProvider> self(this);
    if (request.body) {
        const auto marker = request.body->find("app");
        if (marker != request.body->end() && marker->is_string()
            && JsonText::toQString(marker->get<std::string>()) == TavrixDevice::applicationMarker()) {
            if (auto record = TavrixDevice::fromJson(*request.body)) {
                // Stored under the address the request came from.
                record->ip = request.remoteIp;
                record->lastSync = _now();
                discoveredNewDevice(std::move(*record));
                // Choosing the order may write to the preferences. A failure there is logged, and
                // the sender still gets its reply.
                try {
                    co_await chooseDeviceOrder();
                } catch (const std::exception &error) {
                    ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("device order not chosen"),
                        {{"error", error.what()}});
                }
            }
        }
    }
    if (!self) {
        co_return Json(nullptr);
    }
    // Built again after the await, so the reply carries the device order that was just chosen.
    const auto own = tavrixDevice();
    co_return own ? own->toJson() : Json(nullptr);
}

// --- registry -------------------------------------------------------------------------------------

void LocalSynchronizationProvider::clearData()
{
    // Both containers are emptied together, as the tables are keyed by the ids of the registered
    // stations.
    m_devices.clear();
    m_tablesOfOtherDevices.clear();
}

QList<TavrixDevice> LocalSynchronizationProvider::discoveredDevicesWithLoggedInCashiers() const
{
    QList<TavrixDevice> out;
    for (const auto &device : m_devices) {
        if (device.shiftId) {
            out.append(device);
        }
    }
    return out;
}

// --- device order -----------------------------------------------------------------------------------

QCoro::Task<qint64> LocalSynchronizationProvider::deviceOrderInLocalNetwork()
{
    // Once read, the order is served from memory; the preferences are asked again only after
    // clearDeviceOrder() has reset it.
    if (m_deviceOrder) {
        co_return copyOf(*m_deviceOrder);
    }
    QPointer<LocalSynchronizationProvider> self(this);
    const auto stored = co_await _loadItem(deviceOrderItem());
    const qint64 order = wholeNumber(stored).value_or(0);
    // chooseDeviceOrder() may have set a number while the stored one was being read. The newer
    // number then stays and is the one returned.
    if (self && !m_deviceOrder) {
        m_deviceOrder = order;
    }
    co_return self &&m_deviceOrder ? copyOf(*m_deviceOrder) : order;
}

QCoro::Task<void> LocalSynchronizationProvider::clearDeviceOrder()
{
    m_deviceOrder.reset();
    co_await _deleteItem(deviceOrderItem());
}

// Settles clashes between stations that carry the same order number. The one with the higher shift
// id gives way and takes the lowest free number, so the two sides do not both move. Without a
// shift of its own the station gives up its number altogether.
QCoro::Task<void> LocalSynchronizationProvider::chooseDeviceOrder()
{
    const auto ownShiftId = _currentShiftId();
    if (!ownShiftId) {
        TaskScope::of(this).start(clearDeviceOrder(), QStringLiteral("clear device order"));
        co_return;
    }
    QList<TavrixDevice> withShift;
    std::set<qint64> used;
    for (const auto &device : m_devices) {
        if (device.shiftId) {
            withShift.append(device);
            // Only numbers actually announced are marked as used, and only by stations with a
            // shift.
            if (device.deviceOrder) {
                used.insert(*device.deviceOrder);
            }
        }
    }
    if (withShift.isEmpty()) {
        co_return;
    }
    const qint64 own = m_deviceOrder.value_or(0);
    bool givesWay = false;
    for (const auto &device : withShift) {
        // Own order 0 with shift 41 against a peer with order 0 and shift 37: 37 is lower, so this
        // station moves. The peer compares 41 with its own 37 and stays.
        if (device.deviceOrder.value_or(0) == own && *device.shiftId < *ownShiftId) {
            givesWay = true;
            break;
        }
    }
    if (!givesWay) {
        co_return;
    }
    // Finds the smallest number not in use: with 0, 1 and 3 taken, the result is 2.
    qint64 next = 0;
    while (used.count(next)) {
        ++next;
    }
    // Changed in memory before the save is awaited, so any record sent during the write already
    // shows the new number.
    m_deviceOrder = next;
    qCDebug(lcLocalNetwork) << "device order now" << next;
    QPointer<LocalSynchronizationProvider> self(this);
    co_await _saveItem(QString::number(next), deviceOrderItem());
    if (self) {
        // Tells the known stations about the new number. It is started as a separate task instead
        // of being awaited, because that check itself ends by calling chooseDeviceOrder(). It
        // carries no generation, so a timer restart does not cut it short.
        TaskScope::of(this).start(
            syncUpdatesWithConnectedDevicesOnly(), QStringLiteral("known-station check"));
    }
}

// --- occupied tables -----------------------------------------------------------------------------------

void LocalSynchronizationProvider::sendTablesToDevices()
{
    m_tables->sendToDevices();
}

bool LocalSynchronizationProvider::parseAndStoreTables(const Json &document)
{
    return m_tables->parseAndStore(document);
}

void LocalSynchronizationProvider::onReceiveTablesFromOtherDevice(const TablesOfOtherDevices &received)
{
    m_tables->onReceive(received);
}

// --- print turns -------------------------------------------------------------------------------------

std::optional<TavrixDevice> LocalSynchronizationProvider::getCoordinatorDevice(
    const QList<TavrixDevice> &records)
{
    return PrintTurnExchange::getCoordinatorDevice(records);
}

QCoro::Task<std::optional<QDateTime>> LocalSynchronizationProvider::syncPrintingWithOtherDevices(
    QString printerIp, QString requestId)
{
    // Returns the exchange's task directly instead of wrapping it in another coroutine; the caller
    // awaits the exchange itself.
    return m_printTurns->syncPrintingWithOtherDevices(std::move(printerIp), std::move(requestId));
}

void LocalSynchronizationProvider::sendPrintPermission(QString requestAuthorIp, QString requestId)
{
    m_printTurns->sendPrintPermission(std::move(requestAuthorIp), std::move(requestId));
}
