/*
 * Asks Windows whether an installer's signature is trusted and turns the answer into nothing or a
 * readable reason. verify() hands the blocking verifyNow() to a thread pool thread and suspends
 * until it returns. verifyNow() calls WinVerifyTrust twice on one structure, first to judge the
 * file and then to free the state.
 */
#include "data/providers/windows_auto_upgrader/authenticode_verifier.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on

QCoro::Task<std::optional<QString>> AuthenticodeVerifier::verify(QString path)
{
    // The path is copied into the lambda, so the worker shares no reference with this coroutine.
    QFuture<std::optional<QString>> check = QtConcurrent::run([path] { return verifyNow(path); });
    co_return co_await check;
}

std::optional<QString> AuthenticodeVerifier::verifyNow(const QString &path)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();

    WINTRUST_FILE_INFO fileInfo {};
    // Holds a bare pointer into the string above, which must outlive both calls below.
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA data {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // An invalid handle as the window, like WTD_UI_NONE, means that no user is there to ask.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    // Releases what the verification step allocated, whatever its result.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (status == ERROR_SUCCESS) {
        return std::nullopt;
    }
    switch (status) {
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN: return QStringLiteral("The installer is not signed");
    case TRUST_E_EXPLICIT_DISTRUST:
        return QStringLiteral("The installer's signature is explicitly distrusted");
    case TRUST_E_SUBJECT_NOT_TRUSTED: return QStringLiteral("The installer's signature is not trusted");
    case CRYPT_E_SECURITY_SETTINGS:
        return QStringLiteral("The system's security settings do not allow this installer");
    default:
        // The unsigned cast keeps the code at eight hex digits: an untrusted root reads
        // 0x800b0109, not a negative number.
        return QStringLiteral("The installer's signature could not be verified (0x%1)")
            .arg(static_cast<quint32>(status), 8, 16, QLatin1Char('0'));
    }
}

#endif
