#pragma once

#include "data/models/auth.h"
#include "data/models/shift.h"
#include "data/providers/synchronization/local_server_end_points.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PrintingSyncProvider;
class RestaurantSettings;

// An open order of this station as the occupied-tables message needs it.
struct StationOrderOnTable
{
    qint64 localId = 0;
    std::optional<QDateTime> createdAt;
};

// A table of this station with its open orders (possibly none).
struct StationTableOrders
{
    qint64 tableId = 0;
    QList<StationOrderOnTable> orders;
};

// What the station network needs of the rest of the program. Each source that
// is left empty is read from the program's services (the session, the shift,
// the catalogue, the preferences, the time service); tests and stand-alone
// setups fill them in, so that several stations can run side by side in one
// process. Used on the interface thread only.
struct LocalSynchronizationEnvironment
{
    // The station's own Wi-Fi IPv4 address (StationAddressProvider).
    std::function<std::optional<QString>()> wifiIpv4;
    // The port every station listens on and sends to.
    quint16 port = kLocalNetworkPort;

    // Preference items of the station network (owner-scoped keys).
    std::function<QCoro::Task<std::optional<QString>>(QString name)> loadItem;
    std::function<QCoro::Task<void>(QString value, QString name)> saveItem;
    std::function<QCoro::Task<void>(QString name)> deleteItem;
    // The system's device identifier; empty or none when there is none.
    std::function<QCoro::Task<std::optional<QString>>()> deviceIdentifier;

    // The current session and shift, and the restaurant's settings.
    std::function<std::optional<Auth>()> session;
    std::function<std::optional<Shift>()> currentShift;
    std::function<std::shared_ptr<const RestaurantSettings>()> restaurantSettings;
    // The value of the back-end's application key with this name.
    std::function<std::optional<QString>(QString keyName)> applicationKey;

    // The station's role switches, owned by the customer-display and
    // kitchen-display services (false until those plug in).
    std::function<bool()> isClientScreenDevice;
    std::function<bool()> isKDSDevice;
    // The window is in the foreground (AppSettingsProvider).
    std::function<bool()> appInForeground;
    // The current UTC moment (TimeProvider::currentUTCMoment).
    std::function<QDateTime()> now;

    // This station's tables and their open orders (the tables service), and
    // the notice that tables of other stations changed.
    std::function<QList<StationTableOrders>()> occupiedTablesWithOrders;
    std::function<void()> afterReceiveTablesFromOtherDevices;

    // The print-turn service this station's coordinator routes talk to.
    std::function<PrintingSyncProvider *()> printingSync;
};
