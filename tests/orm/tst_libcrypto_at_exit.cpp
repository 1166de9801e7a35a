// A thread that used libcrypto may still be ending while the process exits:
// Qt's network threads are waited for only until their event loop has ended,
// not until their last destructors have run. Such a thread must find libcrypto
// whole and free its own state; the sanitizer build's leak check fails the
// test if that state is left behind.
#include "orm/norvane_connection_registry.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
std::mutex mutex;
std::condition_variable changed;
bool raised = false;
bool released = false;
std::thread *worker = nullptr;

// Registered before anything in main initialises libcrypto, so it runs after
// every exit handler that initialisation could install.
void endWorkerLast()
{
    if (OPENSSL_init_crypto(0, nullptr) != 1) {
        std::fprintf(stderr, "FAIL: libcrypto was torn down before the last thread that used it ended\n");
        _exit(1);
    }
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    worker->join();
    delete worker;
    std::printf("PASS: a thread ending after the program's end still found libcrypto whole\n");
}
} // namespace

int main()
{
    std::atexit(endWorkerLast);
    // What the station's libraries do first when they start.
    OPENSSL_init_crypto(0, nullptr);
    NorvaneConnectionRegistry::instance();
    worker = new std::thread([] {
        // An error queue of this thread's own, as a failed TLS read leaves.
        ERR_raise(ERR_LIB_SYS, ERR_R_INTERNAL_ERROR);
        std::unique_lock lock(mutex);
        raised = true;
        changed.notify_all();
        changed.wait(lock, [] { return released; });
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [] { return raised; });
    return 0;
}
