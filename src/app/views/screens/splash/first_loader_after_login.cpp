/*
 * Loads the restaurant's data in stages, waiting for the stored data and the printing setup before
 * it asks the back-end. Only the USB printers load alongside.
 */
#include "views/screens/splash/first_loader_after_login.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/task_scope.h"

namespace {
QCoro::Task<> _loadRestaurantDataFromStorage()
{
    co_await AppNavigationHandler::getBuildContext().read<RestaurantProvider>().loadRestaurantData();
}
} // namespace

QCoro::Task<> firstLoaderAfterLogin()
{
    // Strictly in this order: no back-end call before the cache is in memory.
    co_await _loadRestaurantDataFromStorage();
    BuildContext context = AppNavigationHandler::getBuildContext();
    co_await context.read<RestaurantPrintingProvider>().init();
    USBPrintersProvider &usb = context.read<USBPrintersProvider>();
    // Runs in the provider's scope and is not awaited, so a slow USB search does not hold up the
    // back-end load.
    TaskScope::of(&usb).start(usb.init(), QStringLiteral("loading the USB printers"));
    // The returned errors are dropped on purpose; naming the result and marking it unused makes
    // that visible.
    [[maybe_unused]] const auto errors
        = co_await context.read<RestaurantProvider>().loadAllRestaurantData(true);
}
