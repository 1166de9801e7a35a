#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Stack traces as text (one frame a line, innermost first) and as the frame
// list of the error-tracking protocol (outermost first).
class StackTrace
{
public:
    // The calling thread's stack where the platform can walk it, else empty.
    // `skip` leaves out that many innermost frames besides this function.
    static QString capture(int skip = 0);
    // The frames of a stack trace text. Lines of the form
    // "module(function+0x1f) [0x55d0c3]" are taken apart (C++ names demangled);
    // any other line becomes a frame named by the line.
    static nlohmann::ordered_json frames(const QString &text);
};
