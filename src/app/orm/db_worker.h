#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class DbSession;

// The thread that owns one SQLite connection and runs the jobs given to it,
// one at a time, in the order they were posted.
class DbWorker
{
public:
    // A job may open or replace the session held by the worker.
    using Job = std::function<void(std::unique_ptr<DbSession> &session)>;

    DbWorker();
    // Runs the jobs still queued, closes the connection and joins the thread.
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    // Lets every worker of the process finish the jobs queued so far and
    // joins their threads, including workers still held by work that will
    // never resume. Called as the application ends: a thread left running
    // into the process's exit (say, deriving a database key) would use the
    // crypto library after its exit handlers freed it.
    static void stopAll();
    // The thread still takes jobs (false once stopped).
    bool running() const { return m_thread.joinable(); }

    // A read job may share one read transaction with the reads queued right
    // after it, so that the file is locked once for all of them.
    void post(Job job, bool read = false);

private:
    void run();
    void stop();
    // After the queue runs dry the worker keeps looking for a short while
    // before it sleeps: the next request of a caller that awaits each reply
    // arrives within microseconds, and is then taken without a wake-up.
    void waitBrieflyForWork();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Entry
    {
        Job job;
        bool read;
    };
    std::deque<Entry> m_jobs;
    std::atomic<int> m_pending {0};
    bool m_stopping = false;
    bool m_sleeping = false;
    std::thread m_thread;
};
