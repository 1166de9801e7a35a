#pragma once

#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/client_side/station_link_environment.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/station_server.h"
#include "support/recording_app_shell.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class NearPayTerminal;

// One simulated station on a loopback address: its own server on the
// station port, its own link services and an environment the test controls.
// Every link service is there, whatever the role; the record says the role.
class LinkStation
{
public:
    enum class Role { cashier, display, kds, paymentTerminal };

    LinkStation(Role role, QString ip, QString uniqueId, std::shared_ptr<NearPayTerminal> terminal = {});
    ~LinkStation();

    Role role;
    QString ip;
    QString uniqueId;
    std::optional<qint64> shiftId;
    std::optional<User> user;
    std::shared_ptr<StationLinkEnvironment> environment = StationLinkEnvironment::empty();
    std::shared_ptr<StationLink> link;
    std::unique_ptr<StationServer> server;
    std::unique_ptr<ClientSideScreenProvider> display;
    std::unique_ptr<CashierSideForClientScreenProvider> cashier;
    std::unique_ptr<NearPayProvider> nearPay;
    std::unique_ptr<PaymentTerminalProvider> paymentTerminal;
    std::unique_ptr<KdsProvider> kds;
    std::unique_ptr<KdsProviderCashierSide> kdsCashier;
    QList<LinkedStation> known;

    // This station's own shell (several stations share one test).
    RecordingAppShell shell {RecordingAppShell::Install::no};
    // What the environment was asked to do.
    int tokenLoads = 0;
    int pairingDecisions = 0;
    int rings = 0;
    QList<QPair<QString, std::optional<qint64>>> gifts;
    bool giftAnswer = true;
    QList<QPair<std::optional<QString>, std::optional<QString>>> phones;
    QList<QList<NearPayPayment>> oldPayments;

    Json record() const;
    LinkedStation linked() const { return *LinkedStation::fromJson(record()); }
    void knows(const LinkStation &other) { known.append(other.linked()); }
    bool listen();
    void goSilent();

    // Posts a body to a route of another station from this station's address.
    std::optional<Json> post(const QString &to, LocalServerEndPoints route, Json body) const;
};
