/*
 * Supplies the hooks that connect a service's network calls to the session, the shell and the
 * reports, and picks texts by language. Each hook looks up its target when it runs and keeps no
 * pointer to a service. Slow work is started as a detached task, so the hook itself returns at
 * once.
 */
#include "common_functionality_framework/main_api_controller.h"

#include "common_functionality_framework/api_controller_links.h"
#include "common_functionality_framework/app_shell.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/handle_network_error.h"

#include <QDebug>

// defaultHooks is static and can therefore run here, before the base object exists.
MainApiController::MainApiController(QObject *parent)
    : DataNotifierParent(defaultHooks(), parent)
{ }

MainApiController::~MainApiController() = default;

DataNotifierParent::Hooks MainApiController::defaultHooks()
{
    // The hooks are shared by every service and run with no service of their
    // own: what they start has no owner.
    Hooks hooks;
    hooks.getHeaders
        = []() -> std::optional<Headers> { return ApiControllerLinks::current().authorizationHeader(); };
    // The exception's details are not used; each network failure starts the same handling.
    hooks.networkErrorHandler = [](const SocketException &) {
        startDetached(handleNetworkError(), QStringLiteral("handleNetworkError"));
    };
    hooks.unauthenticatedHandler = [] {
        startDetached(
            AppShell::current().logoutAfterUnauthenticated(), QStringLiteral("logoutAfterUnauthenticated"));
    };
    hooks.apiCallReporter
        = [](const ApiReport &report) { ApiControllerLinks::current().saveApiReport(report); };
    hooks.timeoutReporter
        = [](const ApiReport &report) { ApiControllerLinks::current().saveApiTimeoutReport(report); };
    hooks.errorLogger = [](const QString &text) {
        startDetached(
            appReportErrorToServerAndFireBase(text), QStringLiteral("appReportErrorToServerAndFireBase"));
    };
    return hooks;
}

bool MainApiController::englishTextsActive()
{
    // An answer of false from the shell is final; only an empty one leads on to the language
    // setting.
    if (const std::optional<bool> english = AppShell::current().englishTextsActive()) {
        return *english;
    }
    if (const std::optional<bool> arabic = ApiControllerLinks::current().isCurrentLocalArabic()) {
        return !*arabic;
    }
    return false;
}

QString MainApiController::localized(const QString &english, const QString &arabic)
{
    return englishTextsActive() ? english : arabic;
}

QString MainApiController::handlingErrorFromApiResponse(const ApiResponse &response)
{
    // An unknown language counts as Arabic.
    const bool arabic = ApiControllerLinks::current().isCurrentLocalArabic().value_or(true);
    if (response.isNetworkError) {
        return arabic ? QStringLiteral("لا يوجد اتصال بالانترنت") : QStringLiteral("Network Error");
    }
    if (response.isTimeout) {
        return arabic ? QStringLiteral("انتهت مهلة الانتظار للطلب") : QStringLiteral("Request Timeout");
    }
    // The other language serves as a fallback: with Arabic active and only errorMessage set to
    // "Not found", the result is "Not found".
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
