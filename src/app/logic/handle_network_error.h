#pragma once

#include "common_functionality_framework/app_notice.h"

#include <qcoro/qcorotask.h>

// The default reaction to a socket error of a back-end call: the server is
// marked unreachable, and the shell shows the "Not connected" notice for
// 3 seconds (period "networkNoticeDuration").
QCoro::Task<void> handleNetworkError();

// The notice handleNetworkError shows, in the interface language.
AppNotice notConnectedNotice();
