/*
 * Converts a shift's state to and from the number stored for it, and to a text form.
 */
#include "data/providers/shift/shift_status.h"

qint64 shiftStatusIndex(ShiftStatus status)
{
    return static_cast<qint64>(status);
}

std::optional<ShiftStatus> shiftStatusFromIndex(std::optional<qint64> index)
{
    if (!index) {
        return std::nullopt;
    }
    // These numbers repeat the declaration order of the enum, which the cast in shiftStatusIndex
    // relies on, so both must change together: 3 gives ended, 4 gives nothing.
    switch (*index) {
    case 0: return ShiftStatus::started;
    case 1: return ShiftStatus::paused;
    case 2: return ShiftStatus::resumed;
    case 3: return ShiftStatus::ended;
    default: return std::nullopt;
    }
}

QString toString(ShiftStatus status)
{
    switch (status) {
    case ShiftStatus::started: return QStringLiteral("ShiftStatus.started");
    case ShiftStatus::paused: return QStringLiteral("ShiftStatus.paused");
    case ShiftStatus::resumed: return QStringLiteral("ShiftStatus.resumed");
    case ShiftStatus::ended: return QStringLiteral("ShiftStatus.ended");
    }
    return QStringLiteral("ShiftStatus.started");
}
