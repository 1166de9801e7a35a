/*
 * Forwards what the back-end pipeline asks for to the service that knows the answer or keeps the
 * record. When that service is not found, a question is answered with nullopt and a report or
 * connection mark is dropped without an error. The two report methods return before the report is
 * stored, because they start the work in the report provider's task scope and do not wait for it.
 */
#include "data/providers/service_api_controller_links.h"

#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/task_scope.h"

std::optional<ApiConfig::Headers> ServiceApiControllerLinks::authorizationHeader() const
{
    if (AuthorizationProvider *authorization = MainApiController::findService<AuthorizationProvider>()) {
        return authorization->getAuthorizationHeader();
    }
    return std::nullopt;
}

void ServiceApiControllerLinks::saveApiReport(const ApiReport &report)
{
    if (ApiReportProvider *reports = MainApiController::findService<ApiReportProvider>()) {
        TaskScope::of(reports).start(
            reports->saveApiReport(report), QStringLiteral("ApiReportProvider::saveApiReport"));
    }
}

void ServiceApiControllerLinks::saveApiTimeoutReport(const ApiReport &report)
{
    if (ApiReportProvider *reports = MainApiController::findService<ApiReportProvider>()) {
        TaskScope::of(reports).start(
            reports->saveApiTimeoutReport(report), QStringLiteral("ApiReportProvider::saveApiTimeoutReport"));
    }
}

std::optional<bool> ServiceApiControllerLinks::isCurrentLocalArabic() const
{
    // An absent settings service gives nullopt, which callers can tell apart from false, the
    // answer for a language other than Arabic.
    if (AppSettingsProvider *settings = MainApiController::findService<AppSettingsProvider>()) {
        return settings->isCurrentLocalArabic();
    }
    return std::nullopt;
}

void ServiceApiControllerLinks::markServerUnreachable()
{
    if (TimeProvider *time = MainApiController::findService<TimeProvider>()) {
        time->changeConnectionAvailability(false);
    }
}
