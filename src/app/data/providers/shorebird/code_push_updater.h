#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What a check of a patch track found.
enum class PatchStatus {
    upToDate, // the running code is the newest patch
    outdated, // a newer patch is available
    restartRequired, // a patch is installed and takes effect at the next start
    unavailable, // no patch can be checked here (no service, no network)
};
QString toString(PatchStatus status); // "PatchStatus.outdated"

// The code-push client: checks a track for a newer patch of the program's
// code, downloads and installs it for the next start, and says where things
// stand. Interface thread only.
class CodePushUpdater
{
public:
    virtual ~CodePushUpdater() = default;

    // The status of the running program against the newest patch of the track.
    virtual QCoro::Task<PatchStatus> checkForUpdate(QString track) = 0;
    // Downloads the newest patch of the track and installs it so that it
    // takes effect at the next start. Nothing on success, else the reason.
    virtual QCoro::Task<std::optional<QString>> update(QString track) = 0;
    // The number of the patch the running program uses; none when it runs
    // unpatched or when no service exists.
    virtual std::optional<int> currentPatchNumber() const = 0;
};
