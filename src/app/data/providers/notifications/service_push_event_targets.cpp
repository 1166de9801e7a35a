/*
 * Passes each pushed event on to the part of the program that can act on it. The service is looked
 * up in the MainApiController registry on every call, so one registered or removed between two
 * events is noticed. Without a service the event ends quietly after a debug line. Sounds need no
 * lookup and go straight to AppSoundController.
 */
#include "data/providers/notifications/service_push_event_targets.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/app_sound_controller.h"
#include "logic/log_categories.h"

#include <QDebug>

QCoro::Task<void> ServicePushEventTargets::loadOneProduct(qint64 productId)
{
    auto *restaurant = MainApiController::findService<RestaurantProvider>();
    if (!restaurant) {
        qCDebug(lcApi) << "push: no catalogue service to reload product" << productId;
        // Ends normally, so the awaiting caller cannot tell a skipped reload from a finished one.
        co_return;
    }
    co_await restaurant->loadOneProduct(productId);
}

QCoro::Task<void> ServicePushEventTargets::loadProducts()
{
    auto *restaurant = MainApiController::findService<RestaurantProvider>();
    if (!restaurant) {
        qCDebug(lcApi) << "push: no catalogue service to reload the products";
        co_return;
    }
    co_await restaurant->loadProducts();
}

QCoro::Task<void> ServicePushEventTargets::getCashierReceivedOnlineOrders(bool playSound)
{
    auto *online = MainApiController::findService<RestaurantOnlineOrdersOperationProvider>();
    if (!online) {
        qCDebug(lcApi) << "push: no online-order service to fetch the received orders";
        co_return;
    }
    co_await online->getCashierReceivedOnlineOrders(playSound);
}

QCoro::Task<void> ServicePushEventTargets::playSound(QString assetPath)
{
    co_await AppSoundController::appPlayAssetSound(assetPath);
}
