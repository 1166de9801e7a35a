#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <vector>

// Awaits every task, also after one of them failed (they may refer to
// objects of the caller), then rethrows the first failure.
inline QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr first;
    for (auto &task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}
