#include "logic/task_scope.h"

#include "logic/detached_task.h"
#include "logic/error_tracking.h"

#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

namespace {

// Awaits the next emission of an object's signal and resumes the waiting
// coroutine afterwards, from the event loop. Unlike QCoro's signal awaiter,
// nothing the connection calls points into the coroutine's frame: a second
// emission queued before the first resumed, or one after the waiting
// coroutine is gone, finds no coroutine and does nothing.
template<class T> class NextEmission
{
public:
    NextEmission(T *object, void (T::*signal)())
        : m_object(object)
        , m_signal(signal)
    { }
    ~NextEmission()
    {
        QObject::disconnect(m_connection);
        *m_waiting = nullptr;
    }

    bool await_ready() const noexcept { return !m_object; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        *m_waiting = waiting;
        QObject *context = m_object.data();
        m_connection = QObject::connect(m_object.data(), m_signal, context, [waiting = m_waiting, context] {
            QMetaObject::invokeMethod(
                context,
                [waiting] {
                    if (auto handle = std::exchange(*waiting, nullptr)) {
                        handle.resume();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept { }

private:
    QPointer<T> m_object;
    void (T::*m_signal)();
    QMetaObject::Connection m_connection;
    std::shared_ptr<std::coroutine_handle<>> m_waiting = std::make_shared<std::coroutine_handle<>>();
};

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
        co_await NextEmission<TaskScopeState>(state.get(), &TaskScopeState::idle);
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

void TaskScope::startFor(QObject *owner, QCoro::Task<void> task, const QString &what)
{
    if (owner) {
        of(owner).start(std::move(task), what);
    } else {
        startDetached(std::move(task), what);
    }
}

int TaskScope::running() const
{
    return m_state->closed ? 0 : m_state->running;
}

QCoro::Task<void> TaskScope::joinAll()
{
    Everywhere &everywhere = Everywhere::instance();
    while (everywhere.running > 0) {
        co_await NextEmission<Everywhere>(&everywhere, &Everywhere::idle);
    }
}

int TaskScope::runningEverywhere()
{
    return Everywhere::instance().running;
}

#include "task_scope.moc"
