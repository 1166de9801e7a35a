#pragma once

#include <QString>

#include <functional>

// The one way the database layer writes its log lines. They go to the debug
// log; a listener (tests, diagnostics) can receive them as well. Safe to call
// from the database worker.
class NorvaneLog
{
public:
    using Listener = std::function<void(const QString &line)>;

    static void write(const QString &line);

    // Replaces the listener; an empty function removes it.
    static void setListener(Listener listener);
};
