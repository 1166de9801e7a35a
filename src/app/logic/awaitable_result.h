#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <utility>

// A result that a callback delivers and a coroutine awaits (co_await
// result.future()). It completes exactly once: the first complete() wins, and
// when every copy is dropped without one (the callbacks holding it went away
// with their object) it completes with the fallback, so an awaiting coroutine
// always resumes and never reads a future without a result.
template<typename T> class AwaitableResult
{
public:
    explicit AwaitableResult(T fallback)
        : m_state(std::make_shared<State>(std::move(fallback)))
    { }

    void complete(T value) const { m_state->complete(std::move(value)); }
    bool isDone() const { return m_state->done; }
    QFuture<T> future() const { return m_state->promise.future(); }

private:
    struct State
    {
        explicit State(T fallbackValue)
            : fallback(std::move(fallbackValue))
        {
            promise.start();
        }
        ~State() { complete(std::move(fallback)); }
        State(const State &) = delete;
        State &operator=(const State &) = delete;

        void complete(T value)
        {
            if (done) {
                return;
            }
            done = true;
            promise.addResult(std::move(value));
            promise.finish();
        }

        QPromise<T> promise;
        T fallback;
        bool done = false;
    };
    std::shared_ptr<State> m_state;
};
