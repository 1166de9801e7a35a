/*
 * Gives each patch status its text form; a value outside the enum falls past the switch and reads
 * as unavailable.
 */
#include "data/providers/shorebird/code_push_updater.h"

QString toString(PatchStatus status)
{
    switch (status) {
    case PatchStatus::upToDate: return QStringLiteral("PatchStatus.upToDate");
    case PatchStatus::outdated: return QStringLiteral("PatchStatus.outdated");
    case PatchStatus::restartRequired: return QStringLiteral("PatchStatus.restartRequired");
    case PatchStatus::unavailable: return QStringLiteral("PatchStatus.unavailable");
    }
    return QStringLiteral("PatchStatus.unavailable");
}
