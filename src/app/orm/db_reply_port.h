#pragma once

#include <QObject>

#include <coroutine>
#include <mutex>
#include <vector>

// Brings the replies of the database worker back to the thread that owns
// this object (the interface thread): coroutines waiting for a reply are
// resumed there, in the order the replies were delivered. Replies that
// arrive together are resumed from one event.
class DbReplyPort : public QObject
{
public:
    DbReplyPort();

    // Called on the worker: queues the coroutine for resumption.
    void deliver(std::coroutine_handle<> waiting);

private:
    void drain();

    std::mutex m_mutex;
    std::vector<std::coroutine_handle<>> m_ready;
    bool m_posted = false;
};
