#pragma once

#include "data/providers/notifications/push_event_targets.h"

#include <QList>
#include <QStringList>

// Push event targets that only record what the push channel asked. Register
// them with `registry.use<PushEventTargets>(targets)`.
class RecordingPushEventTargets final : public PushEventTargets
{
public:
    QList<qint64> loadedProducts;
    int productListLoads = 0;
    // playSound of each fetch of the received online orders.
    QList<bool> fetches;
    QStringList sounds;

    QCoro::Task<void> loadOneProduct(qint64 productId) override;
    QCoro::Task<void> loadProducts() override;
    QCoro::Task<void> getCashierReceivedOnlineOrders(bool playSound) override;
    QCoro::Task<void> playSound(QString assetPath) override;
};
