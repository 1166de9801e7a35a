#pragma once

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

    void post(Job job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    bool m_idle = false;
    std::thread m_thread;
};
