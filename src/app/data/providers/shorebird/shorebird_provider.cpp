/*
 * Runs one flow for both init() and the periodic call: ask the updater for the status, install
 * when it is outdated, then ask again so that the status reflects the installed patch. The status,
 * the check time and the updating flag live across the awaits, so the code tests that the provider
 * still exists before it touches them again.
 */
#include "data/providers/shorebird/shorebird_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "data/providers/shorebird/unconfigured_code_push_updater.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"

#include <QPointer>

ShorebirdProvider::ShorebirdProvider(QObject *parent)
    : ShorebirdProvider([] { return std::make_unique<UnconfiguredCodePushUpdater>(); }, parent)
{ }

ShorebirdProvider::ShorebirdProvider(UpdaterFactory factory, QObject *parent)
    : MainApiController(parent)
    , m_factory(std::move(factory))
{ }

ShorebirdProvider::~ShorebirdProvider() = default;

void ShorebirdProvider::init()
{
    m_updater = m_factory ? m_factory() : nullptr;
    m_isUpdating = false;
    TaskScope::of(this).start(checkForUpdatesAndInstall(), QStringLiteral("ShorebirdProvider::init"));
}

void ShorebirdProvider::periodicallyCheckForUpdates()
{
    const qint64 secondsSince = m_lastCheck ? m_lastCheck->secsTo(TimeProvider::currentUTCMoment()) : 0;
    // The division drops the remainder, so 3599 seconds give 0 and no check, while 3600 give 1 and
    // start one.
    if (!m_lastCheck || secondsSince / 3600 > 0) {
        TaskScope::of(this).start(
            checkForUpdatesAndInstall(), QStringLiteral("ShorebirdProvider::periodicallyCheckForUpdates"));
    }
}

QCoro::Task<void> ShorebirdProvider::checkForUpdatesAndInstall()
{
    if (m_isUpdating) {
        co_return;
    }
    QPointer<ShorebirdProvider> self(this);
    co_await _checkStatus();
    // Checks can overlap, because the flag is set only after this await; testing it again lets
    // just the first one to arrive install.
    if (!self || m_status != PatchStatus::outdated || m_isUpdating || !m_updater) {
        co_return;
    }

    m_isUpdating = true;
    notifyListeners();
    AppShell::current().showAppPatchToast(AppPatchToastType::loadingUpdate);

    const std::shared_ptr<CodePushUpdater> updater = m_updater;
    const std::optional<QString> failure = co_await updater->update(_trackUsed());
    if (!self) {
        co_return;
    }
    // Cleared on failure as well as success, so that a later check can try the update again.
    m_isUpdating = false;
    if (failure) {
        AppShell::current().removeAppPatchToast();
        TaskScope::of(this).start(
            appReportErrorToServerAndFireBase(*failure), QStringLiteral("appReportErrorToServerAndFireBase"));
        notifyListeners();
        co_return;
    }
    notifyListeners();
    co_await _checkStatus();
    if (!self) {
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> ShorebirdProvider::_checkStatus()
{
    QPointer<ShorebirdProvider> self(this);
    std::optional<PatchStatus> found;
    if (const std::shared_ptr<CodePushUpdater> updater = m_updater) {
        found = co_await updater->checkForUpdate(_trackUsed());
        if (!self) {
            co_return;
        }
    }
    // Compared before the assignment, because listeners are told only of a change; the restart
    // toast is shown at each check that finds a restart pending.
    const bool changed = m_status != found;
    m_status = found;
    m_lastCheck = TimeProvider::currentUTCMoment();
    if (m_status == PatchStatus::restartRequired) {
        AppShell::current().showAppPatchToast(AppPatchToastType::needRestart);
    }
    // The login screen follows the status (a patch waiting for a restart
    // locks the login).
    if (changed) {
        notifyListeners();
    }
}
