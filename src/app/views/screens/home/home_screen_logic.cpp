#include "views/screens/home/home_screen_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/detached_task.h"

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
