/*
 * Takes the cashier from the start-shift page to a running shift: ask for the amount, register the
 * shift behind the wait page, open the home screen, then bring up the station network. Each step
 * runs only if the one before it succeeded, so a cancelled amount or a refused start leaves the
 * current page in place.
 */
#include "views/screens/shift/start_employee_shift_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/copy_of.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/shift/logout_logic.h"

#include <memory>

QCoro::Task<void> startShiftAndOpenHome()
{
    const std::optional<double> amount = co_await getDepositsAmount(DepositsDialogType::openingShift);
    if (!amount) {
        co_return;
    }
    const BuildContext context = AppNavigationHandler::getBuildContext();
    const std::optional<bool> started
        = co_await AppNavigationHandler::pushWaitScreen(context.read<ShiftProvider>().startShift(*amount));
    // An empty result counts as a failed start, the same as false.
    if (!started.value_or(false)) {
        co_return;
    }
    AppNavigationHandler::pushPage(new HomeScreen, true);
    auto &network = context.read<LocalSynchronizationProvider>();
    // The old device order is cleared before init starts. Init then runs in the provider's own
    // scope, so this coroutine ends without waiting for the network.
    co_await network.clearDeviceOrder();
    TaskScope::of(&network).start(network.init(), QStringLiteral("station network after the shift start"));
}

void onExitWithoutPassword()
{
    startDetached(logoutAndExit(), QStringLiteral("logout from the start-shift page"));
}

QCoro::Task<std::optional<double>> getDepositsAmount(DepositsDialogType type)
{
    // Stays empty unless the dialog's callback fires, which is how closing the page without
    // confirming yields no amount.
    auto amount = std::make_shared<std::optional<double>>();
    // Built before the co_await: GCC 12 destroys the captures of a lambda
    // written inside a co_await operand, and with them this shared value.
    auto *dialog = new DepositsDialog(type, [amount](double value) { *amount = value; });
    co_await AppNavigationHandler::pushPage(dialog);
    co_return copyOf(*amount);
}
