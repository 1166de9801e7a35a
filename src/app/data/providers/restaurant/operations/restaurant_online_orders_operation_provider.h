#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/online_order.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The online orders of the open shift as the back-end last gave them, and
// their acceptance, rejection and completion. Interface thread only.
class RestaurantOnlineOrdersOperationProvider : public MainApiController
{
    Q_OBJECT

public:
    using Result = QCoro::Task<std::optional<QString>>;

    explicit RestaurantOnlineOrdersOperationProvider(QObject *parent = nullptr);
    ~RestaurantOnlineOrdersOperationProvider() override;

    const QString getCashierReceivedOnlineOrdersEndPoint = QStringLiteral("getCashierReceivedOnlineOrders");
    const QString cancelOnlineOrderEndPoint = QStringLiteral("loyalty/cancelOnlineOrder");
    const QString acceptOnlineOrderEndPoint = QStringLiteral("loyalty/acceptOnlineOrder");
    const QString completeOnlineOrderEndPoint = QStringLiteral("loyalty/completeOnlineOrder");

    // As last fetched; held objects keep their identity across fetches.
    const QList<std::shared_ptr<OnlineOrder>> &onlineOrders() const { return m_onlineOrders; }
    // UTC time of the last successful fetch.
    const std::optional<QDateTime> &lastLoadTime() const { return m_lastLoadTime; }

    // The list view's own fetch (loadingForDialogOpen) is skipped within 40 s
    // of the last one. A new order with status sent raises the alert and,
    // when asked, plays the notification sound. Always notifies.
    Result getCashierReceivedOnlineOrders(bool playSound, bool loadingForDialogOpen = false);
    Result acceptOnlineOrder(OnlineOrder onlineOrder);
    // On success the held order reads as canceled at once.
    Result rejectOnlineOrder(OnlineOrder onlineOrder);
    Result completeOnlineOrder(OnlineOrder onlineOrder);
    // At logout: starts completing every accepted order whose local order is paid.
    Result completeAllOnlineOrders();
    // Completes accepted orders whose paid local order is older than 30 minutes.
    Result periodicallyCompleteOldAcceptedOnlineOrders();
    // Empties the list (the time of the last fetch stays).
    void clearData();

private:
    QList<std::shared_ptr<OnlineOrder>> m_onlineOrders;
    std::optional<QDateTime> m_lastLoadTime;

    QList<std::shared_ptr<OnlineOrder>> processingOrders() const;
};
