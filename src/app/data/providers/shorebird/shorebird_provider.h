#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/shorebird/code_push_updater.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Code-push patches: checks the patch track, installs a newer patch in the
// background for the next start, and keeps the shell's patch notice in step.
// One update runs at a time; a periodic check runs at most once an hour.
class ShorebirdProvider : public MainApiController
{
    Q_OBJECT

public:
    using UpdaterFactory = std::function<std::unique_ptr<CodePushUpdater>()>;

    // With the program's own code-push client.
    explicit ShorebirdProvider(QObject *parent = nullptr);
    // With the client the factory makes when init() runs.
    explicit ShorebirdProvider(UpdaterFactory factory, QObject *parent = nullptr);
    ~ShorebirdProvider() override;

    // The track every check and update uses.
    static QString trackUsed() { return _trackUsed(); }

    CodePushUpdater *updater() const { return m_updater.get(); }
    std::optional<PatchStatus> status() const { return m_status; }
    bool isUpdating() const { return m_isUpdating; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }

    // Creates the code-push client and starts a check (not awaited).
    void init();
    // Checks the track and, when a patch is available, installs it. Returns
    // at once while an update is running.
    QCoro::Task<void> checkForUpdatesAndInstall();
    // Starts checkForUpdatesAndInstall (not awaited) when no check ran yet or
    // the last one ended at least an hour ago.
    void periodicallyCheckForUpdates();

private:
    static QString _trackUsed() { return QStringLiteral("stable"); }
    QCoro::Task<void> _checkStatus();

    UpdaterFactory m_factory;
    // Shared with a running check or update, so that a new init() cannot
    // destroy the client under it.
    std::shared_ptr<CodePushUpdater> m_updater;
    std::optional<PatchStatus> m_status;
    bool m_isUpdating = false;
    std::optional<QDateTime> m_lastCheck;
};
