/*
 * Records the lost connection in the shared links object, then gives the shell a notice built by
 * notConnectedNotice.
 */
#include "logic/handle_network_error.h"

#include "common_functionality_framework/api_controller_links.h"
#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/main_api_controller.h"
#include "logic/named_periods.h"

using namespace std::chrono_literals;

AppNotice notConnectedNotice()
{
    AppNotice notice;
    notice.text
        = MainApiController::localized(QStringLiteral("Not connected"), QStringLiteral("غير متصل الآن"));
    notice.iconName = QStringLiteral("wifi_off");
    notice.duration = NamedPeriods::get(QStringLiteral("networkNoticeDuration"), 3s);
    return notice;
}

QCoro::Task<void> handleNetworkError()
{
    ApiControllerLinks::current().markServerUnreachable();
    AppShell::current().showNotice(notConnectedNotice());
    // Nothing is awaited above; co_return is what makes this a coroutine, so its body can produce
    // the task callers await.
    co_return;
}
