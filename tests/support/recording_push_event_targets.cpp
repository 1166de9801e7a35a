/*
 * Each target notes its call in a public field and finishes without suspending, so the record is
 * complete as soon as the call returns.
 */
#include "support/recording_push_event_targets.h"

QCoro::Task<void> RecordingPushEventTargets::loadOneProduct(qint64 productId)
{
    loadedProducts.append(productId);
    co_return;
}

QCoro::Task<void> RecordingPushEventTargets::loadProducts()
{
    ++productListLoads;
    co_return;
}

QCoro::Task<void> RecordingPushEventTargets::getCashierReceivedOnlineOrders(bool playSound)
{
    fetches.append(playSound);
    co_return;
}

QCoro::Task<void> RecordingPushEventTargets::playSound(QString assetPath)
{
    sounds.append(assetPath);
    co_return;
}
