/*
 * Keeps one program-wide set of callbacks and forwards push events to them. The setters and reset
 * change that set, and each forwarding call reads it at the moment it starts. Without a callback,
 * the product and order calls log a line and return, while the sound goes to AppSoundController.
 */
#include "data/providers/notifications/pusher_event_targets.h"

#include "logic/app_sound_controller.h"

#include <QDebug>

namespace {
struct Targets
{
    PusherEventTargets::LoadOneProduct loadOneProduct;
    PusherEventTargets::LoadProducts loadProducts;
    PusherEventTargets::FetchReceivedOnlineOrders fetchReceivedOnlineOrders;
    PusherEventTargets::PlaySound playSound;
};

Targets &targets()
{
    // Made on first use, so a setter may run at any point of the start-up.
    static Targets t;
    return t;
}
} // namespace

void PusherEventTargets::setLoadOneProduct(LoadOneProduct target)
{
    targets().loadOneProduct = std::move(target);
}

void PusherEventTargets::setLoadProducts(LoadProducts target)
{
    targets().loadProducts = std::move(target);
}

void PusherEventTargets::setGetCashierReceivedOnlineOrders(FetchReceivedOnlineOrders target)
{
    targets().fetchReceivedOnlineOrders = std::move(target);
}

void PusherEventTargets::setPlaySound(PlaySound target)
{
    targets().playSound = std::move(target);
}

void PusherEventTargets::reset()
{
    // Empties all four callbacks at once; a call already under way goes on with its own copy.
    targets() = Targets {};
}

// Each call copies its target first, so that a target may replace the
// targets while it runs.
QCoro::Task<void> PusherEventTargets::loadOneProduct(qint64 productId)
{
    // The copy lives in the coroutine frame until the awaited task ends, which also keeps alive
    // whatever the callback captured.
    const LoadOneProduct target = targets().loadOneProduct;
    if (!target) {
        qDebug() << "push: no catalogue service to reload product" << productId;
        co_return;
    }
    co_await target(productId);
}

QCoro::Task<void> PusherEventTargets::loadProducts()
{
    const LoadProducts target = targets().loadProducts;
    if (!target) {
        qDebug() << "push: no catalogue service to reload the products";
        co_return;
    }
    co_await target();
}

QCoro::Task<void> PusherEventTargets::getCashierReceivedOnlineOrders(bool playSound)
{
    const FetchReceivedOnlineOrders target = targets().fetchReceivedOnlineOrders;
    if (!target) {
        qDebug() << "push: no online-order service to fetch the received orders";
        co_return;
    }
    co_await target(playSound);
}

QCoro::Task<void> PusherEventTargets::playSound(QString assetPath)
{
    const PlaySound target = targets().playSound;
    // An empty function passed to setPlaySound therefore brings the standard sound back.
    if (!target) {
        co_await AppSoundController::appPlayAssetSound(assetPath);
        co_return;
    }
    co_await target(assetPath);
}
