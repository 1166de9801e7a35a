#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Waiting for coroutines in tests, with a hard limit: a coroutine that never
// ends fails its test instead of hanging the run.
namespace TestWait {

class TimeLimitExceeded : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::chrono::milliseconds defaultLimit{20'000};

namespace detail {
template<typename T>
struct WaitState
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<WaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = true;
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop) {
        state->loop->quit();
    }
}
} // namespace detail

// Runs the event loop until the task ends or the limit passes. Rethrows the
// task's exception; throws TimeLimitExceeded on time-out.
template<typename T>
T waitFor(QCoro::Task<T> task, std::chrono::milliseconds limit = defaultLimit)
{
    auto state = std::make_shared<detail::WaitState<T>>();
    auto driver = detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(limit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) {
        throw TimeLimitExceeded("coroutine did not finish within the time limit");
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state->value);
    }
}

// Spins the event loop until the predicate holds or the limit passes.
template<typename Predicate>
bool waitUntil(Predicate predicate, std::chrono::milliseconds limit = defaultLimit)
{
    QEventLoop loop;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate()) {
            loop.quit();
        }
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (predicate()) {
        return true;
    }
    poll.start(5);
    deadline.start(limit);
    loop.exec();
    return predicate();
}

} // namespace TestWait
