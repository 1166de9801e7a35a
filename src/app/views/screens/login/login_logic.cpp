/*
 * Runs the two login checks behind a wait page and hands their answers to the caller, where an
 * empty optional means success. Both take the authorization provider from the build context and go
 * through silentlyBehindWaitPage, which keeps the real answer apart from what the wait page is
 * told. The password step routes onward only after a login without a failure text.
 */
#include "views/screens/login/login_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "logic/copy_of.h"
#include "views/screens/client_side/client_side_first_screen.h"
#include "views/screens/splash/splash_logic.h"

#include <memory>

namespace {
// Runs the check and keeps its answer aside, so that the wait page closes as
// soon as it ends and never shows the text itself.
QCoro::Task<std::optional<QString>> keepAnswer(
    QCoro::Task<std::optional<QString>> check, std::shared_ptr<std::optional<QString>> answer)
{
    *answer = co_await std::move(check);
    co_return std::nullopt;
}

// This coroutine and keepAnswer share ownership of the answer. For a failure "X" the wait page
// gets none while the shared optional holds "X", and it is read only after the wait page has been
// awaited.
QCoro::Task<std::optional<QString>> silentlyBehindWaitPage(QCoro::Task<std::optional<QString>> check)
{
    auto answer = std::make_shared<std::optional<QString>>();
    co_await AppNavigationHandler::pushWaitScreen(keepAnswer(std::move(check), answer));
    co_return copyOf(*answer);
}
} // namespace

QCoro::Task<std::optional<QString>> checkStaffNumber(QString number)
{
    auto &auth = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>();
    co_return co_await silentlyBehindWaitPage(auth.checkStaffNumber(std::move(number)));
}

QCoro::Task<std::optional<QString>> loginUserAndOpenStartShiftPage(QString password)
{
    auto &auth = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>();
    const std::optional<QString> failure = co_await silentlyBehindWaitPage(auth.login(std::move(password)));
    if (failure) {
        co_return copyOf(failure);
    }
    // Awaited before the answer is given, so the calling screen may already have been replaced
    // when it resumes.
    co_await afterLoginSuccessLogic(false);
    co_return std::nullopt;
}

void switchToClientSideScreen()
{
    AppNavigationHandler::getBuildContext().read<ClientSideScreenProvider>().activateClientSide();
    AppNavigationHandler::pushPage(new ClientSideFirstScreen);
}
