#include "orm/db_worker.h"

#include "orm/db_session.h"

DbWorker::DbWorker()
    : m_thread([this] { run(); })
{ }

DbWorker::~DbWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DbWorker::post(Job job)
{
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        wake = m_idle;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

void DbWorker::run()
{
    std::unique_ptr<DbSession> session;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_jobs.empty()) {
            if (m_stopping) {
                break;
            }
            m_idle = true;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            m_idle = false;
            continue;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job(session); // jobs catch their own failures
        job = nullptr;
        lock.lock();
    }
    lock.unlock();
    session.reset();
}
