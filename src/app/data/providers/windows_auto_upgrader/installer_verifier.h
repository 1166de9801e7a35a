#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Decides whether a downloaded installer may be started: its publisher's
// signature must be present and trusted by the system.
class InstallerVerifier
{
public:
    virtual ~InstallerVerifier() = default;

    // Nothing when the file carries a trusted signature, else the reason it
    // does not. Never blocks the interface thread.
    virtual QCoro::Task<std::optional<QString>> verify(QString path) = 0;

    // The system's verifier: Authenticode on Windows; none elsewhere, where
    // no installer is ever started.
    static std::shared_ptr<InstallerVerifier> system();
};
