#include "logic/detached_task.h"

#include "logic/task_scope.h"

void startDetached(QCoro::Task<void> task, const QString &what)
{
    // Work with no owner of its own: it counts with every scope's work.
    static TaskScope unowned;
    unowned.start(std::move(task), what);
}
