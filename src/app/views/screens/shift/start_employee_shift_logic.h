#pragma once

#include "views/screens/shift/deposits_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

// "Start Shift": the opening float, the shift registered with the back-end
// behind the wait page, then the home screen and the station network.
QCoro::Task<void> startShiftAndOpenHome();
// "Exit": the way out of the session.
void onExitWithoutPassword();
// Opens the float page and completes with the confirmed amount; none when the
// page was closed without one.
QCoro::Task<std::optional<double>> getDepositsAmount(DepositsDialogType type);
