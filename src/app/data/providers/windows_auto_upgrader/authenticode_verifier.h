#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "data/providers/windows_auto_upgrader/installer_verifier.h"

// Checks an installer's Authenticode signature with WinVerifyTrust (the
// whole chain, revocation included), on a worker thread.
class AuthenticodeVerifier final : public InstallerVerifier
{
public:
    QCoro::Task<std::optional<QString>> verify(QString path) override;

    // The check itself; blocking, so never on the interface thread.
    static std::optional<QString> verifyNow(const QString &path);
};

#endif
