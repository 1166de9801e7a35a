/*
 * Passes calls on to the provider's underscore-named sweeps and returns their tasks, so the caller
 * decides when to await them. The provider is held by reference and must outlive the task.
 */
#pragma once

#include "data/providers/restaurant/sync/restaurant_sync_provider.h"

#include <qcoro/qcorotask.h>

// Reaches the sweeps one by one, so a test can await each.
struct RestaurantSyncTestAccess
{
    static QCoro::Task<void> ordersSweep(RestaurantSyncProvider &sync)
    {
        return sync._sendAllOrdersToServer();
    }
    static QCoro::Task<void> withdrawalsSweep(RestaurantSyncProvider &sync)
    {
        return sync._sendAllWithdrawalsToServer();
    }
    static QCoro::Task<void> drawerSweep(RestaurantSyncProvider &sync) { return sync._sendAllDrawerRecord(); }
    static QCoro::Task<void> depositsSweep(RestaurantSyncProvider &sync)
    {
        return sync._sendAllInsuranceRecords();
    }
    static QCoro::Task<void> refundsSweep(RestaurantSyncProvider &sync)
    {
        return sync._sendAllInsuranceRefunds();
    }
    // Awaits the five sweeps above in the order they are declared.
    static QCoro::Task<void> allSweeps(RestaurantSyncProvider &sync);
};
