#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/auth.h"

#include <optional>
#include <stdexcept>

// A stored session text that has the stored form but cannot be decrypted
// (bad Base64, another passphrase, damaged bytes).
class SessionDataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Who is logged in on the station: the two-step login (staff number, then
// password), the session in memory and, encrypted, as the preference item
// "auth", the bearer token of every call, the password check and the logout.
// Operations answer none on success or a short error text.
class AuthorizationProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit AuthorizationProvider(QObject *parent = nullptr);
    ~AuthorizationProvider() override;

    static QString authItem() { return QStringLiteral("auth"); }

    // The current session, or none.
    const std::optional<Auth> &auth() const { return m_auth; }
    // The back-end no longer accepts the held session (nothing is stored).
    void markSessionUnauthenticated();
    // Test-only: holds a session without logging in (nothing is stored).
    void setAuthForTest(std::optional<Auth> session) { m_auth = std::move(session); }

    // Loads the stored session.
    QCoro::Task<void> init();

    // A session with both a token and a user.
    bool isLoggedIn() const;
    // {"Authorization": "Bearer <token>"} while the session has a token.
    std::optional<Headers> getAuthorizationHeader() const;

    // Asks the back-end whether the staff number may log in here; on success
    // the session (not yet stored) remembers the number.
    QCoro::Task<std::optional<QString>> checkStaffNumber(QString staffNo);
    // Logs in the checked staff number. The session is stored only when the
    // reply carries both a token and the staff member.
    QCoro::Task<std::optional<QString>> login(QString password);
    // Ends the session when the back-end agrees (or says it has ended already).
    QCoro::Task<std::optional<QString>> logout();
    // The password typed at login is checked here; any other text by the back-end.
    QCoro::Task<std::optional<QString>> checkPasswordForLoggedInUser(QString password);

    // Base64 of a fresh IV, "::", Base64 of the ciphertext.
    static QString encryptData(const QString &text);
    // None for a text that does not split at "::" into two parts; throws
    // SessionDataError for one that cannot be decrypted.
    static std::optional<QString> decryptData(const QString &text);

private:
    std::optional<Auth> m_auth;

    void _saveLocalData();
    QCoro::Task<void> _loadLocalData();
    void _deleteLocalData();

    const QString m_checkStaffNumberPath = QStringLiteral("checkStaffNumber");
    const QString m_loginPath = QStringLiteral("staff/login");
    const QString m_logoutPath = QStringLiteral("staff/logout");
    const QString m_checkPasswordPath = QStringLiteral("checkPassword");
};
