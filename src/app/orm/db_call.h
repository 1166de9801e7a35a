#pragma once

#include "orm/db_error.h"
#include "orm/db_reply_port.h"
#include "orm/db_session.h"
#include "orm/db_worker.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Awaitable for one piece of work on the database worker. The awaiting
// coroutine is suspended until the worker has run the work and is resumed
// on the thread of the reply port with its result (or its exception).
template<typename R> class DbCall
{
public:
    using Work = std::function<R(std::unique_ptr<DbSession> &session)>;

    DbCall(DbWorker *worker, DbReplyPort *port, Work work, bool read = false)
        : m_worker(worker)
        , m_port(port)
        , m_work(std::move(work))
        , m_read(read)
    { }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_worker->post(
            [this, waiting](std::unique_ptr<DbSession> &session) {
                try {
                    m_result.emplace(m_work(session));
                } catch (...) {
                    m_error = std::current_exception();
                }
                m_port->deliver(waiting);
            },
            m_read);
    }

    R await_resume()
    {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return std::move(*m_result);
    }

private:
    DbWorker *m_worker;
    DbReplyPort *m_port;
    Work m_work;
    bool m_read;
    std::optional<R> m_result;
    std::exception_ptr m_error;
};
