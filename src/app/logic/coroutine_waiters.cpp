#include "logic/coroutine_waiters.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>

CoroutineWaiters::Awaiter::~Awaiter()
{
    // Resumed, or its coroutine destroyed while waiting: never resumed again.
    if (m_waiter) {
        m_waiter->handle = nullptr;
    }
}

void CoroutineWaiters::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_waiter = std::make_shared<Waiter>(Waiter {handle});
    m_list->m_waiting.push_back(m_waiter);
}

CoroutineWaiters::~CoroutineWaiters()
{
    wakeAll();
}

void CoroutineWaiters::wakeAll()
{
    std::vector<std::shared_ptr<Waiter>> taken = std::exchange(m_waiting, {});
    if (taken.empty()) {
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    // Resumed from the event loop: the caller (often an upload unwinding its
    // own frame) has returned by then. A waiter that waits again goes into
    // the list anew and waits for the next wake.
    QMetaObject::invokeMethod(
        app,
        [taken = std::move(taken)] {
            for (const auto &waiter : taken) {
                if (const std::coroutine_handle<> handle = std::exchange(waiter->handle, nullptr)) {
                    handle.resume();
                }
            }
        },
        Qt::QueuedConnection);
}

bool CoroutineWaiters::isEmpty() const
{
    return std::none_of(m_waiting.cbegin(), m_waiting.cend(),
        [](const std::shared_ptr<Waiter> &waiter) { return waiter->handle != nullptr; });
}
