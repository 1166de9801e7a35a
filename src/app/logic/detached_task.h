#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Starts an operation that nobody awaits and that has no owner of its own
// (see TaskScope). The coroutine keeps itself alive until it ends; an
// exception escaping it is reported instead of lost. Objects the task
// touches must be guarded by the task itself (QPointer).
void startDetached(QCoro::Task<void> task, const QString &what);
