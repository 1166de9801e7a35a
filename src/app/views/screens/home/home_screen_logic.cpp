#include "views/screens/home/home_screen_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/detached_task.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <QTimer>

QCoro::Task<> startNotification()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (context.read<ShiftProvider>().activeShift) {
        co_await context.read<PusherProvider>().connectToPusherWithTries();
    }
}

void periodicallySyncData()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    context.read<RestaurantSyncProvider>().syncAllDataToServer();
    startDetached(context.read<ApiReportProvider>().sendApiReportsToServer(),
        QStringLiteral("sending the failed-call reports"));
}

QCoro::Task<> setHomeMenuViewStyleFromMemory()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        co_return;
    }
    const std::optional<int> index
        = co_await AppNavigationHandler::getBuildContext().read<RestaurantProvider>().loadMenuMoodIndex();
    if (index == int(homeMenuViewStyleNotifier().value())) {
        co_return;
    }
    const HomeMenuViewStyle style = HomeMenuViewStyleNotifier::fromIndex(index.value_or(-1));
    QTimer::singleShot(
        0, &homeMenuViewStyleNotifier(), [style] { homeMenuViewStyleNotifier().setValue(style); });
}
