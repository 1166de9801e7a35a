/*
 * Gathers coroutines under a mutex and posts one drain for all that arrive before it runs.
 */
#include "orm/db_reply_port.h"

DbReplyPort::DbReplyPort() = default;

void DbReplyPort::deliver(std::coroutine_handle<> waiting)
{
    bool post;
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(waiting);
        post = !m_posted;
        m_posted = true;
    }
    if (post) {
        QMetaObject::invokeMethod(
            this, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void DbReplyPort::drain()
{
    std::vector<std::coroutine_handle<>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_ready);
        m_posted = false;
    }
    // Resumed outside the lock, so that deliver is never held up by a running coroutine.
    for (std::coroutine_handle<> waiting : batch) {
        waiting.resume();
    }
}
