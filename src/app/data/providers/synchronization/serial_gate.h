#pragma once

#include <coroutine>
#include <deque>
#include <memory>

// Lets asynchronous operations through one at a time, in the order they arrive:
//
//     const auto turn = co_await gate.enter();
//     ... // no other holder of this gate runs until `turn` is gone
//
// Used so that overlapping re-initialisations of the station network never bind
// the port twice or double its timers. Single-threaded (the interface thread).
class SerialGate
{
    struct State
    {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    // Held while an operation has the gate; releasing passes it to the next waiter.
    class Turn
    {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn();
        void release();

    private:
        friend class SerialGate;
        explicit Turn(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    class EnterAwaiter
    {
    public:
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        Turn await_resume() noexcept;

    private:
        friend class SerialGate;
        explicit EnterAwaiter(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    SerialGate();
    EnterAwaiter enter();
    bool isBusy() const;
    int waitingCount() const;

private:
    std::shared_ptr<State> m_state;
};
