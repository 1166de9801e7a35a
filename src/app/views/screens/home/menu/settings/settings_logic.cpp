/*
 * Passes each action of the settings pages on to the provider that carries it out. Simple changes
 * are direct calls; longer ones are coroutines started in the TaskScope of the provider concerned,
 * so they belong to that object and not to the page that asked. No result is handed back to the
 * caller.
 */
#include "views/screens/home/menu/settings/settings_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "data/models/category.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/print_products_names_mood.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"

namespace {
// Looks the provider up at each call, so no reference is kept between calls.
template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

// Drops the bool answer to give a task without a value. The inner task is held by value and lives
// until it ends.
QCoro::Task<void> ignoreAnswer(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

// Called while the settings screen is being constructed, which does not wait for the stored value
// to arrive.
void loadOnSettingsOpen()
{
    TaskScope::of(&service<FoundingDayProvider>())
        .start(service<FoundingDayProvider>().loadPrintFoundingDayLogoSettings(),
            QStringLiteral("founding-day switch read"));
}

void changeAutoPrintCustomerReceiptLogic(bool value)
{
    service<RestaurantProvider>().changeAutoPrintCustomerReceipt(value);
}

void changeOrdersNumbersAreIncrementalLogic(bool value)
{
    service<RestaurantProvider>().changeOrdersNumbersAreIncremental(value);
}

void changeReceiptProductsNamesMoodLogic(PrintProductsNamesMood value)
{
    service<RestaurantProvider>().changePrintProductsNamesMood(value);
}

void onConnectToPusherLogic()
{
    TaskScope::of(&service<PusherProvider>())
        .start(service<PusherProvider>().connectToPusherWithTries(), QStringLiteral("push reconnect"));
}

void categoryChangeLogic(const Category &category)
{
    TaskScope::of(&service<KdsProvider>())
        .start(service<KdsProvider>().categoryToggle(category), QStringLiteral("kitchen category toggle"));
}

void clearAllCategoriesLogic()
{
    TaskScope::of(&service<KdsProvider>())
        .start(service<KdsProvider>().clearAllCategories(), QStringLiteral("kitchen categories clear"));
}

void onReSyncDeviceLogic(const TavrixDevice &device)
{
    TaskScope::of(&service<LocalSynchronizationProvider>())
        .start(
            service<LocalSynchronizationProvider>().reSyncDevice(device), QStringLiteral("station re-sync"));
}

// The station is identified by its address alone; the other fields of the device play no part.
void onDeleteDeviceLogic(const TavrixDevice &device)
{
    service<LocalSynchronizationProvider>().deleteDevice(device.ip);
}

void onConnectWithIp(const QString &ip)
{
    // Text that does not parse ends here without a connection or a message. Otherwise the address
    // is written out again from its parsed form, so the provider receives that and not the text as
    // typed.
    const auto address = AppValidators::parseIp(ip);
    if (!address) {
        return;
    }
    // Started detached, so unlike the tasks above it is not placed in a provider's scope.
    startDetached(
        ignoreAnswer(service<LocalSynchronizationProvider>().connectToDeviceWithIp(address->toString())),
        QStringLiteral("station connect by address"));
}
