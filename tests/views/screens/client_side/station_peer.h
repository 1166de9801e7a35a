#pragma once

#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/client_side/station_link_environment.h"
#include "data/providers/synchronization/local_synchronization_environment.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "support/recording_app_shell.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

// The port every station of this test program listens on, free on
// 127.0.0.1 to 127.0.0.9.
quint16 stationTestPort();

// A station network environment of one station: its address, in-memory
// preferences, its session and shift, always in the foreground.
struct StationNetworkEnvironment
{
    StationNetworkEnvironment(QString address, QString uniqueId);

    QString ip;
    // A station in the background probes nobody by itself.
    bool foreground = false;
    QHash<QString, QString> preferences;
    std::optional<Auth> session;
    std::optional<Shift> shift;
    LocalSynchronizationEnvironment environment;
};

// A scripted station on a loopback address with its own station network
// (answering the subnet probe with its record), its own link services and
// an environment the test controls: a cashier unless `display` is set.
class StationPeer
{
public:
    StationPeer(QString ip, QString uniqueId, std::optional<QString> cashierName,
        std::optional<qint64> shiftId, bool display = false);
    ~StationPeer();

    QString ip;
    QString uniqueId;
    // Fields of the record it sends beyond the network's own.
    Json recordExtras = Json::object();

    StationNetworkEnvironment networkEnvironment;
    std::unique_ptr<LocalSynchronizationProvider> network;
    std::shared_ptr<StationLinkEnvironment> environment = StationLinkEnvironment::empty();
    std::shared_ptr<StationLink> link;
    std::unique_ptr<CashierSideForClientScreenProvider> cashier;
    std::unique_ptr<ClientSideScreenProvider> display;
    RecordingAppShell shell {RecordingAppShell::Install::no};

    QList<QPair<QString, std::optional<qint64>>> gifts;
    bool giftAnswer = true;
    QList<QPair<std::optional<QString>, std::optional<QString>>> phones;
    int pairingDecisions = 0;

    Json record() const;
    LinkedStation linked() const;
    // Starts the station server (and its routes); true when listening.
    bool start();
    void stop();
};
