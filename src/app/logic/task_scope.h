#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class TaskScopeState;

// The work an object starts and does not await ("started and not awaited"),
// kept together so that it can be awaited and ends with its owner.
//
// start() runs a coroutine at once and keeps it alive until it ends; an
// exception escaping it is reported through the error-tracking service. join()
// completes when no work of the scope is running, work started meanwhile
// included. The owner holds the scope as a member: when the owner goes, the
// scope is closed, its joiners resume, and its running work is forgotten (a
// coroutine cannot be stopped from outside; each re-checks its owner through
// a QPointer after every co_await and ends there). Interface thread only.
class TaskScope
{
public:
    TaskScope();
    ~TaskScope();
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    void start(QCoro::Task<void> task, const QString &what);
    // Completes once nothing of this scope runs (at once when nothing does),
    // or when the scope is closed.
    QCoro::Task<void> join();
    int running() const;

    // The scope of an object's own work, made on first use and closed when
    // the object is destroyed (a service starts its work here).
    static TaskScope &of(QObject *owner);
    // Starts the work in the owner's scope, or with no owner when the owner
    // is already gone (a guard read after a co_await): the work still runs.
    static void startFor(QObject *owner, QCoro::Task<void> task, const QString &what);

    // Every scope of the program, its free-standing work included: completes
    // once none of them runs anything (tests settle on it).
    static QCoro::Task<void> joinAll();
    static int runningEverywhere();

private:
    std::shared_ptr<TaskScopeState> m_state;
};
