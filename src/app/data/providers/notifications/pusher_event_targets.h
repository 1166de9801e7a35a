#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Where push events lead: the catalogue and online-order services fill these
// when they start, so that the push channel does not depend on them. Until a
// target is set, an event that needs it is written to the debug log.
class PusherEventTargets
{
public:
    using LoadOneProduct = std::function<QCoro::Task<void>(qint64 productId)>;
    using LoadProducts = std::function<QCoro::Task<void>()>;
    using FetchReceivedOnlineOrders = std::function<QCoro::Task<void>(bool playSound)>;
    using PlaySound = std::function<QCoro::Task<void>(QString assetPath)>;

    // RestaurantProvider::loadOneProduct and the reload of the whole list.
    static void setLoadOneProduct(LoadOneProduct target);
    static void setLoadProducts(LoadProducts target);
    // RestaurantOnlineOrdersOperationProvider::getCashierReceivedOnlineOrders.
    static void setGetCashierReceivedOnlineOrders(FetchReceivedOnlineOrders target);
    // AppSoundController::appPlayAssetSound unless replaced.
    static void setPlaySound(PlaySound target);
    static void reset();

    static QCoro::Task<void> loadOneProduct(qint64 productId);
    static QCoro::Task<void> loadProducts();
    static QCoro::Task<void> getCashierReceivedOnlineOrders(bool playSound);
    static QCoro::Task<void> playSound(QString assetPath);
};
