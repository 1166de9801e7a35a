/*
 * Carries the program from its start to the first page. The splash runs firstAppDataLoader to its
 * end and then navigateFromSplashAfterSomeTime, which relies on the session loaded there to choose
 * between the login page and afterLoginSuccessLogic. That function routes by account type, and for
 * staff with shifts by whether the stored shift still counts as open. Pages are shown through
 * detached tasks, so the routing goes on without waiting for a page to close.
 */
#include "views/screens/splash/splash_logic.h"

#include "common_functionality_framework/api_mood.h"
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/auth.h"
#include "data/models/shift.h"
#include "data/models/user.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/kds/kds_screen.h"
#include "views/screens/login/login_screen.h"
#include "views/screens/payment_terminal/payment_terminal_screen.h"
#include "views/screens/shift/shift_paused_dialog.h"
#include "views/screens/shift/start_employee_shift_screen.h"
#include "views/screens/splash/first_loader_after_login.h"

#include <QVariant>

#include <memory>

namespace {
// A page or dialog shown and left to the navigator; nobody waits for its result.
QCoro::Task<> leaveShown(QCoro::Task<std::optional<QVariant>> shown)
{
    co_await std::move(shown);
}

void showPage(QWidget *page, bool popAllScreenFirst, bool usePushReplacement = false)
{
    startDetached(leaveShown(AppNavigationHandler::pushPage(page, popAllScreenFirst, usePushReplacement)),
        QStringLiteral("showing a page"));
}

// Whether the local shift still counts as open: the back-end says it runs,
// or the back-end cannot be reached. Never ends with an error text, so the
// wait page closes without a message.
QCoro::Task<std::optional<QString>> _checkIsShiftRunning(QString shiftId, std::shared_ptr<bool> active)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    const bool running = co_await context.read<ShiftProvider>().checkShiftStatusIsRunning(shiftId);
    if (running) {
        *active = true;
        co_return std::nullopt;
    }
    // A negative answer alone does not tell a closed shift from a failed request, so the
    // connection is tested next. Server reachable: the shift counts as closed. Server unreachable:
    // it counts as open and the station can go on offline.
    TimeProvider &time = context.read<TimeProvider>();
    co_await time.checkConnectivityToServer();
    *active = !time.isConnectedToServer();
    co_return std::nullopt;
}
} // namespace

QCoro::Task<> firstAppDataLoader()
{
    // A store that cannot be opened is reported and the start goes on: the
    // station still gets its pages (with what it can read).
    std::optional<QString> failure;
    // The error text is carried out of the handler because C++ does not allow co_await inside a
    // catch block.
    try {
        co_await SharedPreferencesController::initializeStorage();
    } catch (const std::exception &error) {
        failure = QStringLiteral("Opening the preferences failed: %1").arg(QString::fromUtf8(error.what()));
    }
    if (failure) {
        co_await appReportErrorToServerAndFireBase(*failure);
    }
    co_await initiateApiMood();

    BuildContext context = AppNavigationHandler::getBuildContext();
    // Started together, awaited together.
    QCoro::Task<> settings = context.read<AppSettingsProvider>().initSettings();
    // A QCoro task starts running when it is called, so all three are under way before the first
    // co_await below.
    QCoro::Task<> session = context.read<AuthorizationProvider>().init();
    QCoro::Task<> push = context.read<PusherProvider>().initializePusher();
    co_await std::move(settings);
    co_await std::move(session);
    co_await std::move(push);

    // Comes last, when the settings and the session have finished loading.
    co_await context.read<ShiftProvider>().init();
}

QCoro::Task<> navigateFromSplashAfterSomeTime()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (context.read<AuthorizationProvider>().isLoggedIn()) {
        co_await afterLoginSuccessLogic(true);
        co_return;
    }
    // Replaces the splash instead of stacking on it, so going back from the login page does not
    // lead to the logo.
    showPage(new LoginScreen(false), false, true);
}

QCoro::Task<> afterLoginSuccessLogic(bool fromSplash)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    const std::optional<Auth> &auth = context.read<AuthorizationProvider>().auth();
    // A missing session or user is treated as a cashier, which leads to the shift check below.
    const UserType accountType = auth && auth->user ? auth->user->accountType() : UserType::cashier;
    // Kitchen displays and payment terminals leave here, before any shift is looked up, paused or
    // resumed.
    if (accountType == UserType::kds) {
        showPage(new KDSScreen, true);
        co_return;
    }
    if (accountType == UserType::paymentTerminal) {
        showPage(new PaymentTerminalScreen, true);
        co_return;
    }

    ShiftProvider &shifts = context.read<ShiftProvider>();
    const std::optional<Shift> shift = co_await shifts.isThereAnActiveShift();
    bool shiftIsActive = false;
    if (shift) {
        // Shared with the check because the wait page's result carries only an error text. Without
        // a stored shift the check is skipped and the start-shift page follows.
        auto active = std::make_shared<bool>(false);
        co_await AppNavigationHandler::pushWaitScreen(
            _checkIsShiftRunning(shift->server_id.value_or(QString()), active));
        shiftIsActive = *active;
    }
    if (!shiftIsActive) {
        // A local shift the back-end no longer runs is left as it is.
        showPage(new StartEmployeeShiftScreen, true);
        co_return;
    }

    // The start-shift page starts this same load in its constructor; this branch skips that page
    // and so starts it itself. It is detached so that the home screen opens at once.
    startDetached(firstLoaderAfterLogin(), QStringLiteral("loading the restaurant data"));
    TaskScope::of(&context.read<RestaurantOperationProvider>())
        .start(context.read<RestaurantOperationProvider>().loadOrderInShift(),
            QStringLiteral("loading the shift's orders"));
    showPage(new HomeScreen, true);
    if (fromSplash) {
        // The shift is known to exist here, since shiftIsActive can only become true inside the
        // check above. One whose status_index is already 1 gets the lock without another
        // pauseShift call.
        if (shift->status_index != 1) {
            co_await shifts.pauseShift();
        }
        // Pushed after the home screen, so the lock lies on top of it, and only once pauseShift
        // has finished.
        startDetached(leaveShown(AppNavigationHandler::pushDialog(new ShiftPausedDialog, false)),
            QStringLiteral("the paused-shift dialog"));
    } else {
        // The staff member has just logged in, so the shift resumes without asking for the
        // password again.
        co_await shifts.resumeShift();
    }
}
