#pragma once

#include "logic/detached_task.h"

#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

// Waits for a task at most `limit`: its value, or none when the time ran out
// first. A task that outlives its limit keeps running to its end in the
// background and its value is dropped. An exception of the task is rethrown.
template<class T>
QCoro::Task<std::optional<T>> awaitWithTimeLimit(
    QCoro::Task<T> task, std::chrono::milliseconds limit, QString what)
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
        // On the heap and released later: the waiter resumes inside the
        // timer's own signal.
        QTimer *wake = new QTimer;
        ~State()
        {
            wake->stop();
            wake->deleteLater();
        }
    };
    auto state = std::make_shared<State>();
    state->wake->setSingleShot(true);
    state->wake->start(limit);
    auto runner = [](std::shared_ptr<State> shared, QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            shared->value.emplace(co_await std::move(inner));
        } catch (...) {
            shared->error = std::current_exception();
        }
        shared->finished = true;
        shared->wake->start(0);
    };
    // The runner outlives this wait when the limit passes first, so it cannot
    // belong to the waiter.
    startDetached(runner(state, std::move(task)), what);
    if (!state->finished) {
        co_await *state->wake;
    }
    if (!state->finished) {
        co_return std::nullopt;
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    co_return std::move(state->value);
}
