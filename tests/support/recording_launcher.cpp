/*
 * Supplies the updater's platform hooks with harmless recording versions. Each hook holds the
 * shared state rather than the launcher, so a provider made here may outlive the launcher, and all
 * providers of one launcher write into the same record.
 */
#include "support/recording_launcher.h"

#include "data/providers/windows_auto_upgrader/installer_verifier.h"
#include "logic/app_clock.h"

namespace {
class TrustingVerifier final : public InstallerVerifier
{
public:
    // An empty optional is the answer for every installer path, so no file is ever looked at.
    QCoro::Task<std::optional<QString>> verify(QString) override { co_return std::nullopt; }
};
} // namespace

RecordingLauncher::RecordingLauncher(
    QString downloadsFolder, QString installedVersion, QString installedBuild)
    : m_state(std::make_shared<State>())
{
    m_state->downloads = std::move(downloadsFolder);
    m_state->version = std::move(installedVersion);
    m_state->build = std::move(installedBuild);
}

WindowsAutoUpgraderProvider::Platform RecordingLauncher::platform() const
{
    WindowsAutoUpgraderProvider::Platform platform;
    const std::shared_ptr<State> state = m_state;
    platform.downloadsFolder = [state] { return state->downloads; };
    platform.appVersion = [state]() -> QCoro::Task<QString> { co_return state->version; };
    platform.appBuildNumber = [state]() -> QCoro::Task<QString> { co_return state->build; };
    platform.verifier = std::make_shared<TrustingVerifier>();
    platform.startDetached = [state](const QString &program) -> std::optional<QString> {
        state->started.append(program);
        // Only the latest start time is kept, although each program is added to the list.
        state->startedAtMs = AppClock::monotonicMs();
        return std::nullopt;
    };
    // Unlike a real exit, this returns to its caller, so code after the call still runs in a test.
    platform.exit = [state](int code) {
        state->exitCodes.append(code);
        state->exitedAtMs = AppClock::monotonicMs();
    };
    return platform;
}

std::unique_ptr<WindowsAutoUpgraderProvider> RecordingLauncher::makeProvider() const
{
    return std::make_unique<WindowsAutoUpgraderProvider>(platform());
}

// Needs at least one start and one exit, else there is no value. With several of them it compares
// the latest start with the latest exit.
std::optional<qint64> RecordingLauncher::startToExitMs() const
{
    if (m_state->started.isEmpty() || m_state->exitCodes.isEmpty()) {
        return std::nullopt;
    }
    return m_state->exitedAtMs - m_state->startedAtMs;
}
