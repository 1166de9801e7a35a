#pragma once

#include "data/providers/notifications/push_event_targets.h"

// The program's push event targets: the services of the registry, each
// looked up when an event arrives. An event whose service is not there is
// written to the debug log.
class ServicePushEventTargets final : public PushEventTargets
{
public:
    QCoro::Task<void> loadOneProduct(qint64 productId) override;
    QCoro::Task<void> loadProducts() override;
    QCoro::Task<void> getCashierReceivedOnlineOrders(bool playSound) override;
    QCoro::Task<void> playSound(QString assetPath) override;
};
