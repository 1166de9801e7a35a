#pragma once

#include "logic/task_scope.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QEvent>

namespace TestWait {

// Awaits every piece of work the program started and did not await (every
// TaskScope), then runs what is posted, deferred deletions included. A check
// that nothing more happens looks after this.
inline void settle(std::chrono::milliseconds limit = defaultLimit)
{
    waitFor(TaskScope::joinAll(), limit);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace TestWait
