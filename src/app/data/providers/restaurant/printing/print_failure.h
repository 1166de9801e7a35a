#pragma once

#include <QString>

// A print or drawer job that did not reach its printer. Nothing is shown on
// the screens for it; it is written to the log and reported to the
// error-tracking service, so that a dead printer is known.
class PrintFailure
{
public:
    static constexpr const char *message = "Printing failed";

    // `printer` names the printer (its address, or the USB device's id),
    // `job` what was sent ("print", "drawer"), `reason` what went wrong.
    static void report(const QString &printer, const QString &job, const QString &reason);
};
