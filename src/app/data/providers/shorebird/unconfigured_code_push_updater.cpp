/*
 * Answers every check with unavailable and every update with one fixed reason, so no patch is ever
 * installed.
 */
#include "data/providers/shorebird/unconfigured_code_push_updater.h"

#include "logic/error_tracking.h"

QString UnconfiguredCodePushUpdater::noServiceText()
{
    return QStringLiteral("No patch service is configured for this program");
}

QCoro::Task<PatchStatus> UnconfiguredCodePushUpdater::checkForUpdate(QString track)
{
    // Said once per client, not at every hourly check.
    if (!m_reported) {
        m_reported = true;
        ErrorTracking::log(ErrorLevel::Info, noServiceText(), {{"track", track.toStdString()}});
    }
    co_return PatchStatus::unavailable;
}

QCoro::Task<std::optional<QString>> UnconfiguredCodePushUpdater::update(QString track)
{
    Q_UNUSED(track);
    // A filled result means failure to the caller, so this text becomes the reason it reports.
    co_return noServiceText();
}
