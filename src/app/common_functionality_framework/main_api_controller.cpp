#include "common_functionality_framework/main_api_controller.h"

#include "common_functionality_framework/app_shell.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/handle_network_error.h"

#include <QDebug>

MainApiController::MainApiController(QObject *parent)
    : DataNotifierParent(defaultHooks(), parent)
{ }

MainApiController::~MainApiController() = default;

DataNotifierParent::Hooks MainApiController::defaultHooks()
{
    Hooks hooks;
    hooks.getHeaders = []() -> std::optional<Headers> {
        if (AuthorizationProvider *authorization = findService<AuthorizationProvider>()) {
            return authorization->getAuthorizationHeader();
        }
        return std::nullopt;
    };
    hooks.networkErrorHandler = [](const SocketException &) {
        startDetached(handleNetworkError(), QStringLiteral("handleNetworkError"));
    };
    hooks.unauthenticatedHandler = [] {
        startDetached(
            AppShell::current().logoutAfterUnauthenticated(), QStringLiteral("logoutAfterUnauthenticated"));
    };
    hooks.apiCallReporter = [](const ApiReport &report) {
        if (ApiReportProvider *reports = findService<ApiReportProvider>()) {
            startDetached(reports->saveApiReport(report), QStringLiteral("ApiReportProvider::saveApiReport"));
        }
    };
    hooks.timeoutReporter = [](const ApiReport &report) {
        if (ApiReportProvider *reports = findService<ApiReportProvider>()) {
            startDetached(reports->saveApiTimeoutReport(report),
                QStringLiteral("ApiReportProvider::saveApiTimeoutReport"));
        }
    };
    hooks.errorLogger = [](const QString &text) {
        startDetached(
            appReportErrorToServerAndFireBase(text), QStringLiteral("appReportErrorToServerAndFireBase"));
    };
    return hooks;
}

bool MainApiController::englishTextsActive()
{
    if (const std::optional<bool> english = AppShell::current().englishTextsActive()) {
        return *english;
    }
    if (AppSettingsProvider *settings = findService<AppSettingsProvider>()) {
        return !settings->isCurrentLocalArabic();
    }
    return false;
}

QString MainApiController::localized(const QString &english, const QString &arabic)
{
    return englishTextsActive() ? english : arabic;
}

QString MainApiController::handlingErrorFromApiResponse(const ApiResponse &response)
{
    bool arabic = true;
    if (AppSettingsProvider *settings = findService<AppSettingsProvider>()) {
        arabic = settings->isCurrentLocalArabic();
    }
    if (response.isNetworkError) {
        return arabic ? QStringLiteral("لا يوجد اتصال بالانترنت") : QStringLiteral("Network Error");
    }
    if (response.isTimeout) {
        return arabic ? QStringLiteral("انتهت مهلة الانتظار للطلب") : QStringLiteral("Request Timeout");
    }
    const std::optional<QString> &first = arabic ? response.arErrorMessage : response.errorMessage;
    const std::optional<QString> &second = arabic ? response.errorMessage : response.arErrorMessage;
    if (first) {
        return *first;
    }
    if (second) {
        return *second;
    }
    return QStringLiteral("Error");
}
