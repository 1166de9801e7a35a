/*
 * Keeps one table with the path, name and time limits of each route and answers lookups in both
 * directions. Senders go from a member to its path and limits through info(), while
 * localServerEndPointFromPath() searches for the member that owns a path. info() uses the member's
 * numeric value as an index, so the rows must stand in enum order. The limits pass through
 * NamedPeriods under a key built from the row's name, so changing a name changes the key.
 */
#include "data/providers/synchronization/local_server_end_points.h"

#include "logic/named_periods.h"

using namespace std::chrono_literals;

namespace {
struct EndPointInfo
{
    // Repeats what the row's position already says, so that info() can assert that table and enum
    // agree.
    LocalServerEndPoints member;
    const char *name;
    const char *path;
    std::optional<std::chrono::milliseconds> connectionTimeout;
    std::chrono::milliseconds replyWait;
};

// Reply waits: quick local handlers get 15 s; the coupon check goes to the back-end
// (30 s there); a card payment may take the terminal's 25 s start-up plus its 60 s
// purchase and the receipt look-ups.
constexpr std::array<EndPointInfo, kLocalServerEndPointCount> kEndPoints {{
    {LocalServerEndPoints::splash, "splash", "/", 1s, 15s},
    {LocalServerEndPoints::tables, "tables", "/tables", std::nullopt, 15s},
    {LocalServerEndPoints::printSync, "printSync", "/print_sync", 2s, 15s},
    {LocalServerEndPoints::printPermit, "printPermit", "/print_permit", std::nullopt, 15s},
    {LocalServerEndPoints::checkConnectionStillActive, "checkConnectionStillActive",
        "/check_connection_still_active", 2s, 15s},
    {LocalServerEndPoints::clientConnectRequest, "clientConnectRequest", "/client_connect_request", 2s, 15s},
    {LocalServerEndPoints::clientSendPhoneNumberOnOrderToCashier, "clientSendPhoneNumberOnOrderToCashier",
        "/client_send_phone_number_on_order_to_cashier", 2s, 15s},
    {LocalServerEndPoints::clientSendCouponCodeToCashier, "clientSendCouponCodeToCashier",
        "/client_send_coupon_code_to_cashier", 10s, 45s},
    {LocalServerEndPoints::cashierConnectRequestResponse, "cashierConnectRequestResponse",
        "/cashier_connect_request_response", 2s, 15s},
    {LocalServerEndPoints::cashierDisConnectRequestToClient, "cashierDisConnectRequestToClient",
        "/cashier_disconnect_request_to_client", 2s, 15s},
    {LocalServerEndPoints::cashierSendOrdersToClient, "cashierSendOrdersToClient",
        "/cashier_send_orders_to_client", 2s, 15s},
    {LocalServerEndPoints::cashierSendProductsDataToClient, "cashierSendProductsDataToClient",
        "/cashier_send_products_data_to_client", 2s, 15s},
    {LocalServerEndPoints::cashierSendOrderAfterPaymentToClient, "cashierSendOrderAfterPaymentToClient",
        "/cashier_send_order_after_payment_to_client", 2s, 15s},
    {LocalServerEndPoints::cashierSendNearPayToClient, "cashierSendNearPayToClient",
        "/cashier_send_near_pay_to_client", 65s, 180s},
    {LocalServerEndPoints::clientSendOldPaymentOperationsToCashier, "clientSendOldPaymentOperationsToCashier",
        "/client_send_old_payment_operations_to_cashier", 2s, 15s},
    {LocalServerEndPoints::cashierItemsToKDS, "cashierItemsToKDS", "/cashier_items_to_KDS", 2s, 15s},
}};

// printSync has the value 2 and so reads kEndPoints[2]. A new member needs its row at the same
// position and a higher kLocalServerEndPointCount; the assert checks the match in debug builds.
const EndPointInfo &info(LocalServerEndPoints route)
{
    const auto index = static_cast<std::size_t>(route);
    Q_ASSERT(index < kEndPoints.size() && kEndPoints[index].member == route);
    return kEndPoints[index];
}
} // namespace

const std::array<LocalServerEndPoints, kLocalServerEndPointCount> &allLocalServerEndPoints()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto all = [] {
        std::array<LocalServerEndPoints, kLocalServerEndPointCount> members {};
        for (std::size_t i = 0; i < kEndPoints.size(); ++i) {
            members[i] = kEndPoints[i].member;
        }
        return members;
    }();
    return all;
}

QString localServerEndPointPath(LocalServerEndPoints route)
{
    return QString::fromLatin1(info(route).path);
}

// The route is ignored, as all of them use POST.
EndPointsMethod localServerEndPointMethod(LocalServerEndPoints)
{
    return EndPointsMethod::post;
}

QString localServerEndPointName(LocalServerEndPoints route)
{
    return QString::fromLatin1(info(route).name);
}

std::optional<LocalServerEndPoints> localServerEndPointFromPath(const QString &path)
{
    for (const auto &endPoint : kEndPoints) {
        // Compares the whole path: "/Tables" and "/tables/" give none, and "/" matches splash
        // without catching longer paths.
        if (path == QLatin1String(endPoint.path)) {
            return endPoint.member;
        }
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> localNetworkConnectionTimeout(LocalServerEndPoints route)
{
    const auto &endPoint = info(route);
    // Routes without a limit in the table, tables and printPermit, return here and never reach
    // NamedPeriods, so no named period can give them one.
    if (!endPoint.connectionTimeout) {
        return std::nullopt;
    }
    // For printSync this asks for "localNetwork.connect.printSync" with 2 s from the table.
    return NamedPeriods::limit(
        QStringLiteral("localNetwork.connect.") + QLatin1String(endPoint.name), *endPoint.connectionTimeout);
}

std::chrono::milliseconds localNetworkReplyWait(LocalServerEndPoints route)
{
    // Unlike the connection limit, this one exists in each row, so there is no case without a
    // limit; cashierSendNearPayToClient passes 180 s.
    const auto &endPoint = info(route);
    return NamedPeriods::limit(
        QStringLiteral("localNetwork.reply.") + QLatin1String(endPoint.name), endPoint.replyWait);
}
