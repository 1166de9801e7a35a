#include "logic/handle_network_error.h"

#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/time/time_provider.h"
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
    if (TimeProvider *time = MainApiController::findService<TimeProvider>()) {
        time->changeConnectionAvailability(false);
    }
    AppShell::current().showNotice(notConnectedNotice());
    co_return;
}
