#pragma once

#include <memory>
#include <qcoro/coroutine.h>
#include <utility>
#include <vector>

// Coroutines waiting until something they wait for may have changed (a
// record's upload ended, a counter was read). `co_await waiters.wait()`
// suspends; `wakeAll()` resumes every coroutine waiting at that moment,
// each exactly once, from the event loop after the caller has returned. A
// coroutine destroyed while it waits is dropped, never resumed. The list
// may go before its waiters: they are then resumed as well, so each must
// check its owner (a QPointer) after the wait.
class CoroutineWaiters
{
    struct Waiter
    {
        std::coroutine_handle<> handle;
    };

public:
    class Awaiter
    {
    public:
        explicit Awaiter(CoroutineWaiters &list)
            : m_list(&list)
        { }
        Awaiter(Awaiter &&other) noexcept
            : m_list(other.m_list)
            , m_waiter(std::move(other.m_waiter))
        { }
        Awaiter(const Awaiter &) = delete;
        Awaiter &operator=(const Awaiter &) = delete;
        Awaiter &operator=(Awaiter &&) = delete;
        ~Awaiter();

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept { }

    private:
        CoroutineWaiters *m_list;
        std::shared_ptr<Waiter> m_waiter;
    };

    CoroutineWaiters() = default;
    ~CoroutineWaiters();
    CoroutineWaiters(const CoroutineWaiters &) = delete;
    CoroutineWaiters &operator=(const CoroutineWaiters &) = delete;

    Awaiter wait() { return Awaiter(*this); }
    void wakeAll();
    bool isEmpty() const;

private:
    std::vector<std::shared_ptr<Waiter>> m_waiting;
};
