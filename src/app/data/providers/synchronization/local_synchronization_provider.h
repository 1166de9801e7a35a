#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/local_synchronization_environment.h"
#include "data/providers/synchronization/occupied_tables_exchange.h"
#include "data/providers/synchronization/serial_gate.h"
#include "data/providers/synchronization/station_server.h"
#include "data/providers/synchronization/tavrix_device.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class PrintTurnExchange;
class ClockTimer;

// The station's identity on the local network and the registry of the other
// stations: its address and persistent unique id, the station server with
// its 16 routes, its own record, the subnet scan every 480 s, the check of
// known stations every 40 s (a station silent twice in a row is dropped), the
// device order that keeps order numbers of different stations apart, the
// occupied-tables exchange and the network side of print turns.
//
// Addresses come from connections, never from what a peer writes: a record
// is kept under the address its request came from (or the address that
// answered a probe), and replies go back to that address.
class LocalSynchronizationProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit LocalSynchronizationProvider(QObject *parent = nullptr);
    explicit LocalSynchronizationProvider(
        LocalSynchronizationEnvironment environment, QObject *parent = nullptr);
    ~LocalSynchronizationProvider() override;

    static QString uniqueAppIdItem() { return QStringLiteral("local_synchronization_unique_app_id"); }
    static QString deviceOrderItem() { return QStringLiteral("device_order_in_local_network"); }

    // --- state --------------------------------------------------------------
    std::optional<QString> wifiIp() const { return m_wifiIp; }
    QString appUniqueId() const { return m_appUniqueId; }
    StationServer *server() const { return m_server.get(); }
    bool isSearching() const { return m_isSearching; }
    bool timersRunning() const;
    // The registry: the latest record of each known station, in the order
    // they were first registered.
    const QList<TavrixDevice> &devices() const { return m_devices; }
    std::optional<TavrixDevice> deviceWithIp(const QString &ip) const;
    std::optional<TavrixDevice> deviceWithId(const QString &appUniqueId) const;

    // The occupied tables each other station reports (read by the tables service).
    const TablesOfOtherDevices &tablesOfOtherDevices() const { return m_tablesOfOtherDevices; }
    // Test-only: what the other stations report, without the station network.
    void setTablesOfOtherDevicesForTest(TablesOfOtherDevices tables)
    {
        m_tablesOfOtherDevices = std::move(tables);
    }

    // --- presence on the network ---------------------------------------------
    // Starts or restarts the station's presence: unique id, device order,
    // address, server (rebound every time), timers, one scan and one check.
    // Overlapping calls run one after another.
    QCoro::Task<void> init(bool clearOldData = false);

    // This station's record; none while the address or the unique id is unknown.
    std::optional<TavrixDevice> tavrixDevice() const;
    bool isThisClientScreenDevice() const;
    bool isThisKDSDevice() const;
    bool isThisPaymentTerminalDevice() const;
    // No station of this system takes card payments on its own hardware.
    bool isThisDeviceHasNearPay() const { return false; }
    bool appInForeground() const;

    // Probes one address on route "/"; true when a station of this
    // application answered (it is then registered).
    QCoro::Task<bool> connectToDeviceWithIp(QString ip, bool deleteDeviceIfNotFound = false);
    // Adds or replaces a station in the registry (keyed by its unique id); a
    // station at the same address is replaced too. A full registry (254
    // stations, one subnet) takes no new station.
    void discoveredNewDevice(TavrixDevice record);
    // Removes the first station with this address, with its occupied tables.
    void deleteDevice(const QString &ip);
    // Forgets the station, probes its address again and, when it answers,
    // chooses the device order anew.
    QCoro::Task<void> reSyncDevice(TavrixDevice record);
    // One check of the known stations now, without a timer.
    QCoro::Task<void> syncUpdatesWithConnectedDevicesOnly();

    // --- device order ----------------------------------------------------------
    // Of two stations with the same order, the one whose shift has the larger
    // server id moves to the smallest free order.
    QCoro::Task<void> chooseDeviceOrder();
    // The stored order (0 when none or unreadable).
    QCoro::Task<qint64> deviceOrderInLocalNetwork();
    QCoro::Task<void> clearDeviceOrder();
    std::optional<qint64> deviceOrder() const { return m_deviceOrder; }

    // Empties the registry and the tables of other stations.
    void clearData();
    // Registered stations with an open shift, in registry order.
    QList<TavrixDevice> discoveredDevicesWithLoggedInCashiers() const;

    // --- occupied tables ---------------------------------------------------------
    // Sends this station's occupied tables to every known station, without waiting.
    virtual void sendTablesToDevices();
    // Stores a received tables document; false (and nothing stored) when it
    // is not an object of lists of table objects.
    bool parseAndStoreTables(const Json &document);
    void onReceiveTablesFromOtherDevice(const TablesOfOtherDevices &received);

    // --- print turns ---------------------------------------------------------------
    // Asks the print coordinator for a turn on the printer: the moment it
    // estimated, or none when this station prints at once (no other station,
    // no coordinator, this station is the coordinator, no readable answer).
    QCoro::Task<std::optional<QDateTime>> syncPrintingWithOtherDevices(QString printerIp, QString requestId);
    // The station logged in longest (earliest loggedInAt, the first on a tie).
    static std::optional<TavrixDevice> getCoordinatorDevice(const QList<TavrixDevice> &records);
    // Sends the permit to the asking station without waiting for its answer.
    void sendPrintPermission(QString requestAuthorIp, QString requestId);

    // --- routes of other services ----------------------------------------------------
    // Installs the handler (and sender check) of a route served by another
    // service; every init registers it. Routes without one answer empty.
    void setRouteHandler(
        LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check = {});

private:
    TablesOfOtherDevices m_tablesOfOtherDevices;

    // The sections of the station that read and update its registry.
    friend class OccupiedTablesExchange;
    friend class PrintTurnExchange;

    struct RouteEntry
    {
        StationRouteHandler handler;
        StationSenderCheck check;
    };

    QCoro::Task<void> _init(bool clearOldData);
    QCoro::Task<void> _loadLocalAppId();
    QCoro::Task<QString> _createUniqueDeviceId();
    void _registerRoutes();
    void _restartTimers();
    void _cancelTimers();
    void _onSyncTick();
    void _onSearchTick();

    QCoro::Task<bool> _doesIpHaveAppInstalled(QString ip, bool deleteDeviceIfNotFound);
    QCoro::Task<void> _searchNetwork(std::optional<quint64> startedByTimers);
    QCoro::Task<void> _connectedDevicesSync(std::optional<quint64> startedByTimers);
    bool _cancelledSince(std::optional<quint64> startedByTimers) const;

    QCoro::Task<StationReply> _handlerBackSlash(StationRequest request);

    // Sources, with the program's services behind the empty ones.
    std::optional<QString> _readWifiIpv4() const;
    std::optional<Auth> _session() const;
    std::optional<Shift> _currentShift() const;
    std::optional<qint64> _currentShiftId() const;
    std::shared_ptr<const RestaurantSettings> _restaurantSettings() const;
    std::optional<QString> _applicationKey(const QString &name) const;
    QDateTime _now() const;
    QCoro::Task<std::optional<QString>> _loadItem(QString name);
    QCoro::Task<void> _saveItem(QString value, QString name);
    QCoro::Task<void> _deleteItem(QString name);
    LocalNetworkSendOptions _sendOptions() const;

    LocalSynchronizationEnvironment m_environment;
    std::optional<QString> m_wifiIp;
    QString m_appUniqueId;
    std::unique_ptr<StationServer> m_server;
    QPointer<ClockTimer> m_searchTimer;
    QPointer<ClockTimer> m_syncTimer;
    // Raised whenever the timers are cancelled, so that work they started
    // sees that it belongs to an earlier round.
    quint64 m_timerGeneration = 0;
    QList<TavrixDevice> m_devices;
    bool m_isSearching = false;
    std::optional<qint64> m_deviceOrder;
    std::map<LocalServerEndPoints, RouteEntry> m_otherRoutes;
    SerialGate m_initGate;
    std::unique_ptr<OccupiedTablesExchange> m_tables;
    std::unique_ptr<PrintTurnExchange> m_printTurns;
};
