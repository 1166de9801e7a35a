#pragma once

#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The system side of installer updates for screen tests: a Downloads folder
// of the test's choosing, a fixed installed version, a verifier that trusts
// every installer, and a program launcher that only records: the programs it
// was asked to start and the exit codes the program was asked to end with.
//
//   RecordingLauncher launcher(folder.filePath("Downloads"));
//   registry.add<WindowsAutoUpgraderProvider>([&] { return launcher.makeProvider(); });
//   ...
//   QCOMPARE(launcher.started(), QStringList {path});
//   QCOMPARE(launcher.exitCodes(), QList<int> {0});
class RecordingLauncher
{
public:
    explicit RecordingLauncher(QString downloadsFolder, QString installedVersion = QStringLiteral("1.4.0"),
        QString installedBuild = QStringLiteral("11"));

    WindowsAutoUpgraderProvider::Platform platform() const;
    std::unique_ptr<WindowsAutoUpgraderProvider> makeProvider() const;

    QString downloadsFolder() const { return m_state->downloads; }
    QStringList started() const { return m_state->started; }
    QList<int> exitCodes() const { return m_state->exitCodes; }
    // Milliseconds of the monotonic clock between the start and the exit.
    std::optional<qint64> startToExitMs() const;

private:
    struct State
    {
        QString downloads;
        QString version;
        QString build;
        QStringList started;
        QList<int> exitCodes;
        qint64 startedAtMs = 0;
        qint64 exitedAtMs = 0;
    };
    std::shared_ptr<State> m_state;
};
