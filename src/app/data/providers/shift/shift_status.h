#pragma once

#include <QString>

#include <optional>

// The state of a shift row, stored as its index in `status_index`. Only
// `paused` and `ended` are ever tested: `started` and `resumed` both mean the
// shift is running.
enum class ShiftStatus { started, paused, resumed, ended };

qint64 shiftStatusIndex(ShiftStatus status);
// Nothing for an index outside 0..3.
std::optional<ShiftStatus> shiftStatusFromIndex(std::optional<qint64> index);
// "ShiftStatus.started", ...
QString toString(ShiftStatus status);
