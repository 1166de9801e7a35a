#include "logic/task_scope.h"

#include "logic/error_tracking.h"

#include <qcoro/qcorosignal.h>

namespace {

// Work of every scope still running; joinAll waits on it.
class Everywhere : public QObject
{
    Q_OBJECT

public:
    static Everywhere &instance()
    {
        static Everywhere everywhere;
        return everywhere;
    }

    int running = 0;

    void started() { ++running; }
    void ended()
    {
        if (--running == 0) {
            Q_EMIT idle();
        }
    }

Q_SIGNALS:
    void idle();
};

} // namespace

// What a scope and its running work share: the work may outlive the scope.
class TaskScopeState : public QObject
{
    Q_OBJECT

public:
    int running = 0;
    bool closed = false;

    void ended()
    {
        if (--running == 0) {
            Q_EMIT idle();
        }
    }

Q_SIGNALS:
    // Nothing runs any more, or the scope was closed.
    void idle();
};

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task, QString what, std::shared_ptr<TaskScopeState> state)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        ErrorTracking::captureException(e, what);
    } catch (...) {
        ErrorTracking::captureUnknownException(what);
    }
    if (!state->closed) {
        state->ended();
    }
    Everywhere::instance().ended();
}
// Holds an object's scope as its child, so that the scope ends with it.
class OwnedTaskScope : public QObject
{
    Q_OBJECT

public:
    explicit OwnedTaskScope(QObject *owner)
        : QObject(owner)
    { }
    TaskScope scope;
};

} // namespace

TaskScope::TaskScope()
    : m_state(std::make_shared<TaskScopeState>())
{ }

TaskScope::~TaskScope()
{
    // The running work is forgotten: from here on it counts only everywhere.
    m_state->closed = true;
    Q_EMIT m_state->idle();
}

void TaskScope::start(QCoro::Task<void> task, const QString &what)
{
    ++m_state->running;
    Everywhere::instance().started();
    // Dropping the returned task detaches it: the frame frees itself at the end.
    auto running = guarded(std::move(task), what, m_state);
    Q_UNUSED(running);
}

QCoro::Task<void> TaskScope::join()
{
    const std::shared_ptr<TaskScopeState> state = m_state;
    while (state->running > 0 && !state->closed) {
        co_await qCoro(state.get(), &TaskScopeState::idle);
    }
}

TaskScope &TaskScope::of(QObject *owner)
{
    auto *held = owner->findChild<OwnedTaskScope *>(QString(), Qt::FindDirectChildrenOnly);
    if (!held) {
        held = new OwnedTaskScope(owner);
    }
    return held->scope;
}

int TaskScope::running() const
{
    return m_state->closed ? 0 : m_state->running;
}

QCoro::Task<void> TaskScope::joinAll()
{
    Everywhere &everywhere = Everywhere::instance();
    while (everywhere.running > 0) {
        co_await qCoro(&everywhere, &Everywhere::idle);
    }
}

int TaskScope::runningEverywhere()
{
    return Everywhere::instance().running;
}

#include "task_scope.moc"
