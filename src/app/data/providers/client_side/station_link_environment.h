#pragma once

#include "data/models/near_pay_payment.h"
#include "data/models/user.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/synchronization/local_server_end_points.h"
#include "logic/json_text.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppShell;
class RestaurantOrderController;

// What the links between stations (customer display, card payments, kitchen
// display) need of the rest of the program, each as a replaceable source:
// the station registry, the session, the order operations, the catalogue
// service and the shell. The standard environment reaches the
// services of the root context where they exist; the services that are not
// built yet (the station registry, the order service, the order document)
// plug in when they start, and until then their sources know nothing and do
// nothing. Tests give each simulated station an environment of its own.
class StationLinkEnvironment
{
public:
    using OrderList = QList<std::shared_ptr<RestaurantOrderController>>;

    // This station's record as it travels (its JSON document), or none while
    // the station has no address or unique id yet.
    std::function<std::optional<Json>()> ownRecord;
    // The address this station sends from (its Wi-Fi IPv4 address).
    std::function<std::optional<QString>()> ownAddress;
    // The port the stations listen on and send to; another one only in tests,
    // so that test programs running side by side do not meet.
    quint16 port = kLocalNetworkPort;
    // The known stations, in registry order.
    std::function<QList<LinkedStation>()> knownStations;
    // The logged-in staff member of a stored session with a token and a user.
    std::function<std::optional<User>()> loggedInUser;

    // The shell this station's toasts and dialogs go to; none means the
    // installed one.
    AppShell *shell = nullptr;
    AppShell &appShell() const;
    // The application sound of a new kitchen ticket.
    std::function<void()> ring;

    // Catalogue service: the terminal token of a station's unique id; loading
    // the tokens of this station and of the paired display.
    std::function<std::optional<QString>(const QString &uniqueId)> terminalToken;
    std::function<QCoro::Task<void>()> loadTerminalTokens;

    // Order operations.
    std::function<std::optional<Json>(const RestaurantOrderController &order)> orderDocument;
    // After a pairing decision: send the active order and the menu snapshot.
    std::function<void()> afterPairingDecision;
    std::function<QCoro::Task<bool>(QString code, std::optional<qint64> orderId)> addGiftFromClientScreen;
    std::function<void(std::optional<QString> orderUuid, std::optional<QString> phone)> addPhoneNumberOnOrder;
    std::function<QCoro::Task<void>(QList<NearPayPayment> payments)> receiveOldPaymentOperations;
    // Every order of the running shift, in order.
    std::function<OrderList()> shiftOrders;

    // The environment of this program's own station: every source as
    // described above. One instance, shared.
    static std::shared_ptr<StationLinkEnvironment> standard();
    // An environment whose sources know nothing and do nothing (tests fill in
    // what they need).
    static std::shared_ptr<StationLinkEnvironment> empty();
};
