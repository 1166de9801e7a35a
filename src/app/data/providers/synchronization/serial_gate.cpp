/*
 * Serialises coroutines through one shared state, a busy flag and a queue of suspended handles.
 * Awaiting enter() takes a free gate at once, or parks the coroutine until a release reaches it.
 * Either way it resumes with a Turn that holds the gate. The gate, its awaiters and its turns
 * share ownership of the state, so a turn may outlive the gate.
 */
#include "data/providers/synchronization/serial_gate.h"

#include <QTimer>

SerialGate::SerialGate()
    : m_state(std::make_shared<State>())
{ }

SerialGate::EnterAwaiter SerialGate::enter()
{
    return EnterAwaiter(m_state);
}

bool SerialGate::isBusy() const
{
    return m_state->busy;
}

int SerialGate::waitingCount() const
{
    return static_cast<int>(m_state->waiting.size());
}

SerialGate::EnterAwaiter::EnterAwaiter(std::shared_ptr<State> state)
    : m_state(std::move(state))
{ }

bool SerialGate::EnterAwaiter::await_ready() noexcept
{
    if (!m_state->busy) {
        m_state->busy = true;
        return true;
    }
    return false;
}

void SerialGate::EnterAwaiter::await_suspend(std::coroutine_handle<> waiter)
{
    m_state->waiting.push_back(waiter);
}

SerialGate::Turn SerialGate::EnterAwaiter::await_resume() noexcept
{
    return Turn(m_state);
}

SerialGate::Turn::Turn(std::shared_ptr<State> state)
    : m_state(std::move(state))
{ }

SerialGate::Turn::Turn(Turn &&other) noexcept
    : m_state(std::move(other.m_state))
{ }

SerialGate::Turn &SerialGate::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        // Gives up the turn held so far; overwriting it would leave busy set with nobody to clear
        // it.
        release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

SerialGate::Turn::~Turn()
{
    release();
}

void SerialGate::Turn::release()
{
    // Emptying m_state first makes a second release, or the destructor after a release, do
    // nothing.
    auto state = std::move(m_state);
    if (!state) {
        return;
    }
    if (state->waiting.empty()) {
        state->busy = false;
        return;
    }
    // The gate stays busy and passes to the next in line, resumed from the event
    // loop rather than from inside the releasing coroutine.
    const auto next = state->waiting.front();
    state->waiting.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
