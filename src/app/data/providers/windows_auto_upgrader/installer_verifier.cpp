/*
 * Chooses the verifier at compile time; callers must treat the null result as a refusal.
 */
#include "data/providers/windows_auto_upgrader/installer_verifier.h"

#ifdef Q_OS_WIN
#include "data/providers/windows_auto_upgrader/authenticode_verifier.h"
#endif

std::shared_ptr<InstallerVerifier> InstallerVerifier::system()
{
#ifdef Q_OS_WIN
    return std::make_shared<AuthenticodeVerifier>();
#else
    return nullptr;
#endif
}
