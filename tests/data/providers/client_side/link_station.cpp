/*
 * Builds a simulated station for the link tests: a server on its own loopback address, the link
 * services, and an environment whose callbacks answer from the station's fields or record what
 * they were asked. Services reach the environment through the shared StationLink, so a test steers
 * them by changing fields such as user or shiftId. Stations talk over real local requests, and one
 * can fall silent and listen again.
 */
#include "link_station.h"

#include "data/providers/client_side/station_link_routes.h"
#include "support/free_port.h"
#include "support/wait_for.h"

using namespace std::chrono_literals;

namespace {
// One port for every simulated station of this program, free on all the
// addresses the link tests use.
quint16 stationsPort()
{
    static const quint16 port = [] {
        QList<QHostAddress> addresses;
        for (int host = 2; host <= 9; ++host) {
            addresses << QHostAddress(QStringLiteral("127.0.18.%1").arg(host))
                      << QHostAddress(QStringLiteral("127.0.19.%1").arg(host));
        }
        return freeLoopbackPort(addresses);
    }();
    return port;
}
} // namespace

LinkStation::LinkStation(
    Role stationRole, QString address, QString id, std::shared_ptr<NearPayTerminal> terminal)
    : role(stationRole)
    , ip(std::move(address))
    , uniqueId(std::move(id))
    , link(std::make_shared<StationLink>(environment))
{
    User staff;
    staff.id = 7;
    staff.membership_no = QStringLiteral("M-100");
    staff.first_name = QStringLiteral("Sara");
    staff.last_name = QStringLiteral("Ali");
    staff.account_type = role == Role::kds ? QStringLiteral("kds")
        : role == Role::paymentTerminal    ? QStringLiteral("terminal")
                                           : QStringLiteral("cashier");
    user = staff;

    environment->port = stationsPort();
    // The callbacks capture this and read the fields when called, so changes made after
    // construction count. The station must therefore stay at one place in memory.
    environment->ownRecord = [this] { return std::optional<Json>(record()); };
    environment->ownAddress = [this] { return std::optional<QString>(ip); };
    environment->knownStations = [this] { return known; };
    environment->loggedInUser = [this] { return user; };
    environment->shell = &shell;
    environment->ring = [this] { ++rings; };
    environment->loadTerminalTokens = [this]() -> QCoro::Task<void> {
        ++tokenLoads;
        co_return;
    };
    environment->afterPairingDecision = [this] { ++pairingDecisions; };
    environment->addGiftFromClientScreen
        = [this](QString code, std::optional<qint64> orderId) -> QCoro::Task<bool> {
        gifts.append({code, orderId});
        co_return giftAnswer;
    };
    environment->addPhoneNumberOnOrder = [this](std::optional<QString> uuid, std::optional<QString> phone) {
        phones.append({uuid, phone});
    };
    environment->receiveOldPaymentOperations = [this](QList<NearPayPayment> payments) -> QCoro::Task<void> {
        // One entry per delivery, so the list's size counts batches, and an empty batch counts
        // too.
        oldPayments.append(payments);
        co_return;
    };

    // The services come after the environment is filled in, so they find its callbacks in place
    // from the start.
    display = std::make_unique<ClientSideScreenProvider>();
    cashier = std::make_unique<CashierSideForClientScreenProvider>();
    nearPay = std::make_unique<NearPayProvider>(std::move(terminal));
    paymentTerminal = std::make_unique<PaymentTerminalProvider>();
    kds = std::make_unique<KdsProvider>();
    kdsCashier = std::make_unique<KdsProviderCashierSide>();
    display->setLink(link);
    cashier->setLink(link);
    link->attach(nearPay.get());
    paymentTerminal->setLink(link);
    kds->setLink(link);
    kdsCashier->setLink(link);
    if (role == Role::display) {
        display->activateClientSide();
    }
}

// The environment's contents are replaced, not the pointer: others may hold the same shared
// object, and its callbacks would otherwise still use the destroyed station.
LinkStation::~LinkStation()
{
    // Work still under way may reach the environment after the station is
    // gone: from now on it knows nothing.
    *environment = *StationLinkEnvironment::empty();
    goSilent();
    link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::client);
    link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::cashier);
}

Json LinkStation::record() const
{
    return Json {{"app", "tavrix"}, {"ip", JsonText::toStd(ip)}, {"appUniqueId", JsonText::toStd(uniqueId)},
        {"isClientScreenDevice", role == Role::display}, {"isKDSDevice", role == Role::kds},
        {"isPaymentTerminalDevice", role == Role::paymentTerminal},
        {"isAndroidDevice", role == Role::display}, {"cashierName", "Sara Ali"},
        {"shiftId", shiftId ? Json(*shiftId) : Json(nullptr)}};
}

bool LinkStation::listen()
{
    // A fresh server on each call, which lets a test bring a station back after goSilent().
    server = std::make_unique<StationServer>(ip, environment->port);
    registerStationLinkRoutes(*server, link);
    return server->init();
}

void LinkStation::goSilent()
{
    // A station that only posts has no server.
    if (server) {
        server->stopServer();
    }
}

std::optional<Json> LinkStation::post(const QString &to, LocalServerEndPoints route, Json body) const
{
    LocalNetworkSendOptions options;
    // Receivers judge a sender by the address it speaks from, so the request has to leave from
    // this station's own.
    options.sourceAddress = ip;
    options.port = environment->port;
    return TestWait::waitFor(
        localNetworkRequest(std::move(body), to, route, localNetworkConnectionTimeout(route), options), 10s);
}
