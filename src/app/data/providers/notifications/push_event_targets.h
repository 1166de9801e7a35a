#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Where push events lead (the catalogue and online-order services, and the
// application sound), so that the push channel does not depend on them.
// The program registers ServicePushEventTargets; a test registers a double
// in its place.
class PushEventTargets
{
public:
    virtual ~PushEventTargets();

    // RestaurantProvider::loadOneProduct and the reload of the whole list.
    virtual QCoro::Task<void> loadOneProduct(qint64 productId) = 0;
    virtual QCoro::Task<void> loadProducts() = 0;
    // RestaurantOnlineOrdersOperationProvider::getCashierReceivedOnlineOrders.
    virtual QCoro::Task<void> getCashierReceivedOnlineOrders(bool playSound) = 0;
    // AppSoundController::appPlayAssetSound.
    virtual QCoro::Task<void> playSound(QString assetPath) = 0;

    // The registered targets, or the services' own when none are registered.
    static PushEventTargets &current();
};
