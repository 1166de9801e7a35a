/*
 * Runs the sweeps strictly in turn; each ends before the next begins.
 */
#include "sync_test_access.h"

QCoro::Task<void> RestaurantSyncTestAccess::allSweeps(RestaurantSyncProvider &sync)
{
    co_await ordersSweep(sync);
    co_await withdrawalsSweep(sync);
    co_await drawerSweep(sync);
    co_await depositsSweep(sync);
    co_await refundsSweep(sync);
}
