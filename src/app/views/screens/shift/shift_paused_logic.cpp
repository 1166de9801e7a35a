/*
 * Pauses the shift, puts the lock dialog over the station and lifts it once a password is accepted
 * and the shift has resumed. A check goes from checkPasswordAndResumeShift through the wait page
 * into _send, which sits out the back-off, asks the authorization provider and leaves its verdict
 * in a shared flag. One process-wide counter of wrong passwords feeds the back-off, so closing or
 * reopening the dialog does not reset it.
 */
#include "views/screens/shift/shift_paused_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "views/screens/shift/shift_paused_dialog.h"
#include "views/widgets/toast/toast.h"

#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr int freeAttempts = 3;
constexpr auto backOffLimit = 30s;

// Wrong passwords since the last accepted one, on this station.
int failuresInARow = 0;

QCoro::Task<std::optional<QString>> _checkPassword(QString password)
{
    co_return co_await AppNavigationHandler::getBuildContext()
        .read<AuthorizationProvider>()
        .checkPasswordForLoggedInUser(std::move(password));
}

// Ends with nullopt even for a wrong password: the refusal reaches the caller through valid, not
// as an error of the wait page.
QCoro::Task<std::optional<QString>> _send(QString password, std::shared_ptr<bool> valid)
{
    const std::chrono::milliseconds wait = passwordBackOffBefore(failuresInARow);
    if (wait > 0ms) {
        co_await ClockTimer::pause(wait);
    }
    const std::optional<QString> failure = co_await _checkPassword(std::move(password));
    *valid = !failure.has_value();
    co_return std::nullopt;
}
} // namespace

std::chrono::milliseconds passwordBackOffBefore(int failures)
{
    if (failures < freeAttempts) {
        return 0ms;
    }
    const std::chrono::milliseconds base = NamedPeriods::get(QStringLiteral("passwordBackOff"), 1s);
    // With the 1 s default, 3 failures give 1 s, 4 give 2 s and 7 give 16 s; at 8 the loop reaches
    // 32 s and the final min cuts it to 30 s. Stopping at the limit also keeps a large count from
    // overflowing the value.
    std::chrono::milliseconds wait = base;
    for (int extra = freeAttempts; extra < failures && wait < backOffLimit; ++extra) {
        wait *= 2;
    }
    return std::min<std::chrono::milliseconds>(wait, backOffLimit);
}

QCoro::Task<void> pauseShift()
{
    const bool paused = co_await AppNavigationHandler::getBuildContext().read<ShiftProvider>().pauseShift();
    if (paused) {
        AppNavigationHandler::pushDialog(new ShiftPausedDialog, false);
    }
}

QCoro::Task<bool> onResumeShiftFromDialog(QString password)
{
    co_return co_await checkPasswordAndResumeShift(
        std::move(password), [] { AppNavigationHandler::popPage(); });
}

QCoro::Task<bool> checkPasswordAndResumeShift(QString password, std::function<void()> onSuccess)
{
    auto valid = std::make_shared<bool>(false);
    co_await AppNavigationHandler::pushWaitScreen(_send(std::move(password), valid));
    if (!*valid) {
        ++failuresInARow;
        toast::showMessageToast(tx(Texts::Shift::invalidPassword));
        co_return false;
    }
    // Reset before the resume: the password was right, so a failed resume does not lengthen the
    // next wait.
    failuresInARow = 0;
    // The lock stays until the shift is running again.
    const bool resumed = co_await AppNavigationHandler::getBuildContext().read<ShiftProvider>().resumeShift();
    if (!resumed) {
        toast::showMessageToast(tx(Texts::Shift::resumeFailed));
        co_return false;
    }
    onSuccess();
    co_return true;
}
