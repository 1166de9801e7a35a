/*
 * Passes jobs from the posting threads through one mutex-guarded queue to a thread that holds the
 * session as a local of its loop. The loop takes one entry at a time and drops the lock while the
 * job runs. Neighbouring reads share a transaction, which ends before a write or when the queue
 * runs dry. An idle worker polls an atomic counter briefly, then sleeps on the condition variable.
 * Stopping only sets a flag, so queued jobs still run before the join.
 */
#include "orm/db_worker.h"

#include "orm/db_session.h"

#include <chrono>
#include <set>

namespace {
// How long the worker looks for new work before it sleeps. A tuning of the
// hand-over between threads, not a period of the program's behaviour.
constexpr std::chrono::microseconds lookForWork {250};

std::mutex &liveWorkersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<DbWorker *> &liveWorkers()
{
    static std::set<DbWorker *> workers;
    return workers;
}
} // namespace

// m_thread is declared last, so the mutex, queue and flags that run() uses exist before the thread
// starts.
DbWorker::DbWorker()
    : m_thread([this] { run(); })
{
    std::lock_guard lock(liveWorkersMutex());
    liveWorkers().insert(this);
}

DbWorker::~DbWorker()
{
    {
        std::lock_guard lock(liveWorkersMutex());
        liveWorkers().erase(this);
    }
    stop();
}

void DbWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void DbWorker::stopAll()
{
    std::set<DbWorker *> workers;
    {
        std::lock_guard lock(liveWorkersMutex());
        // Joining from a copy keeps a long job from holding the registry lock against other
        // workers' constructors and destructors.
        workers = liveWorkers();
    }
    for (DbWorker *worker : workers) {
        worker->stop();
    }
}

void DbWorker::post(Job job, bool read)
{
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Entry {std::move(job), read});
        m_pending.fetch_add(1, std::memory_order_release);
        // Read under the mutex: a worker not yet asleep checks the queue again under it before
        // waiting, so no wake-up is lost.
        wake = m_sleeping;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

void DbWorker::waitBrieflyForWork()
{
    const auto until = std::chrono::steady_clock::now() + lookForWork;
    while (m_pending.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
}

void DbWorker::run()
{
    std::unique_ptr<DbSession> session;
    bool readGroup = false; // a read transaction spans the reads in a row
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_jobs.empty()) {
            if (readGroup) {
                lock.unlock();
                session->rollback(); // nothing was written: ending the read is enough
                readGroup = false;
                lock.lock();
                continue;
            }
            if (m_stopping) {
                break;
            }
            lock.unlock();
            waitBrieflyForWork();
            lock.lock();
            if (m_jobs.empty() && !m_stopping) {
                m_sleeping = true;
                m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
                m_sleeping = false;
            }
            continue;
        }
        Entry entry = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_pending.fetch_sub(1, std::memory_order_relaxed);
        // Looks one entry ahead: for read, read, write, the first read opens the group, the second
        // joins it and the write ends it. A read with no read queued behind it opens none.
        const bool nextIsRead = !m_jobs.empty() && m_jobs.front().read;
        lock.unlock();
        if (readGroup && !entry.read) {
            session->rollback();
            readGroup = false;
        }
        if (!readGroup && entry.read && nextIsRead && session && !session->inTransaction()) {
            try {
                session->begin();
                readGroup = true;
            } catch (...) {
                // the reads run one by one then
            }
        }
        entry.job(session); // jobs catch their own failures
        // Destroys what the job captured before the lock is taken again; otherwise that would
        // happen with the mutex held.
        entry.job = nullptr;
        // The job may have replaced the session or ended the transaction itself.
        if (readGroup && (!session || !session->inTransaction())) {
            readGroup = false;
        }
        lock.lock();
    }
    lock.unlock();
    session.reset();
}
