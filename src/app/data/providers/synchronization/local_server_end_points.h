#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <optional>

// Port every station's server listens on.
inline constexpr quint16 kLocalNetworkPort = 65534;

enum class EndPointsMethod { post };

// The routes of the station server, in the order they are registered.
enum class LocalServerEndPoints {
    splash,
    tables,
    printSync,
    printPermit,
    checkConnectionStillActive,
    clientConnectRequest,
    clientSendPhoneNumberOnOrderToCashier,
    clientSendCouponCodeToCashier,
    cashierConnectRequestResponse,
    cashierDisConnectRequestToClient,
    cashierSendOrdersToClient,
    cashierSendProductsDataToClient,
    cashierSendOrderAfterPaymentToClient,
    cashierSendNearPayToClient,
    clientSendOldPaymentOperationsToCashier,
    cashierItemsToKDS,
};

inline constexpr std::size_t kLocalServerEndPointCount = 16;

// Every route in registration order.
const std::array<LocalServerEndPoints, kLocalServerEndPointCount> &allLocalServerEndPoints();

// The route's exact, case-sensitive path (begins with "/").
QString localServerEndPointPath(LocalServerEndPoints route);
EndPointsMethod localServerEndPointMethod(LocalServerEndPoints route);
// The member's name, used for period names and log lines.
QString localServerEndPointName(LocalServerEndPoints route);
std::optional<LocalServerEndPoints> localServerEndPointFromPath(const QString &path);

// How long a sender waits for the TCP connection on this route; none means no limit.
// Read through NamedPeriods ("localNetwork.connect.<member>").
std::optional<std::chrono::milliseconds> localNetworkConnectionTimeout(LocalServerEndPoints route);

// How long a sender waits for the whole reply once connected, so that a peer that
// accepts and never answers cannot hold it. Route handlers that wait on a person or
// a card terminal get room for that. Read through NamedPeriods ("localNetwork.reply.<member>").
std::chrono::milliseconds localNetworkReplyWait(LocalServerEndPoints route);
