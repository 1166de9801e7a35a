/*
 * Starts the station's background work, reloads its tokens behind a wait screen, and logs out; the
 * first two take their providers from the application's build context, which must exist before
 * they are called.
 */
#include "views/screens/payment_terminal/payment_terminal_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/root/app_main.h"
#include "views/screens/shift/logout_logic.h"

void firstCallOnPaymentTerminalDevice()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    TaskScope::of(&context.read<LocalSynchronizationProvider>())
        .start(context.read<LocalSynchronizationProvider>().init(),
            QStringLiteral("starting the station network"));
    startDetached(
        [](BuildContext services) -> QCoro::Task<> {
            co_await services.read<RestaurantProvider>().loadNearPayDevicesTokens();
        }(context),
        QStringLiteral("loading the terminal tokens"));
}

QCoro::Task<> onSyncDataFromPaymentTerminal()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    // QCoro tasks start at once, so the load is already under way when the wait screen takes it
    // over.
    QCoro::Task<std::optional<QString>> load = context.read<RestaurantProvider>().loadNearPayDevicesTokens();
    co_await AppNavigationHandler::pushWaitScreen(std::move(load));
}

QCoro::Task<> logoutFromPaymentTerminal()
{
    co_await logoutAndExit();
    co_await setDeviceOrientationsToLandscape();
}
