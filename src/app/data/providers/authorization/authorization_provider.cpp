/*
 * Keeps the staff session in m_auth and moves it through its stages: checkStaffNumber creates it
 * with a number, login adds the token and user, and logout clears it. Login refuses to run before
 * a number has been checked, so the two calls must come in that order. A successful login writes
 * the session to the preferences as encrypted JSON, and init reads it back at start. Since the
 * provider may be destroyed while a call runs, the coroutines hold a QPointer to it and test that
 * before they use m_auth again.
 */
#include "data/providers/authorization/authorization_provider.h"

#include "common_functionality_framework/device_info.h"
#include "data/providers/authorization/session_cipher.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"

namespace {
// Replies of these calls never start the forced logout.
const DataNotifierParent::UnauthenticatedHook ignoreUnauthenticated = [] {};

std::optional<QString> textOf(const Json &object, const char *key)
{
    // A missing key and a value of another type both give none, so {"token": 5} reads as no token
    // instead of throwing. An empty string still counts as text.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return JsonText::toQString(it->get<std::string>());
}
} // namespace

AuthorizationProvider::AuthorizationProvider(QObject *parent)
    : MainApiController(parent)
{ }

AuthorizationProvider::~AuthorizationProvider() = default;

QCoro::Task<void> AuthorizationProvider::init()
{
    QPointer<AuthorizationProvider> self(this);
    co_await _loadLocalData();
    // Listeners are told once the load is over, whether or not it found a session.
    if (self) {
        notifyListeners();
    }
}

void AuthorizationProvider::markSessionUnauthenticated()
{
    // Sets the flag alone. Token and user stay, so isLoggedIn() remains true and logout() can
    // still be run.
    if (m_auth) {
        m_auth->isUnauthenticated = true;
    }
}

bool AuthorizationProvider::isLoggedIn() const
{
    // After checkStaffNumber the session exists without token and user, so its mere presence does
    // not mean a login.
    return m_auth && m_auth->token && m_auth->user;
}

std::optional<DataNotifierParent::Headers> AuthorizationProvider::getAuthorizationHeader() const
{
    // The token is enough here. Unlike isLoggedIn(), the user is not asked for.
    if (!m_auth || !m_auth->token) {
        return std::nullopt;
    }
    return Headers {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *m_auth->token}};
}

QCoro::Task<std::optional<QString>> AuthorizationProvider::checkStaffNumber(QString staffNo)
{
    QPointer<AuthorizationProvider> self(this);
    const QString version = co_await getAppVersion();
    const Json data = {{"staff_no", JsonText::toStd(staffNo)}, {"version", JsonText::toStd(version)}};
    const ApiResponse response = co_await callApiEndPoint(
        m_checkStaffNumberPath, HttpMethod::POST, data, defaultTimeout(), true, {}, ignoreUnauthenticated);
    if (!self) {
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    if (response.success) {
        // An existing session is kept and just gets the new number. A refused number leaves m_auth
        // as it was.
        if (!m_auth) {
            m_auth = Auth {};
            m_auth->isUnauthenticated = false;
        }
        m_auth->staffNumberBeforeLogin = staffNo;
    } else {
        result = handlingErrorFromApiResponse(response);
    }
    notifyListeners();
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthorizationProvider::login(QString password)
{
    QPointer<AuthorizationProvider> self(this);
    std::optional<QString> result;
    // Both refusals answer without calling the back-end, but they still reach the notification at
    // the end.
    if (!m_auth) {
        result = QStringLiteral("Must check staff number first");
    } else if (isLoggedIn()) {
        result = QStringLiteral("already logged in");
    } else {
        const std::optional<QString> deviceId = co_await getAppId();
        if (!self) {
            co_return QStringLiteral("Must check staff number first");
        }
        Json data = Json::object();
        data["staff_no"] = m_auth->staffNumberBeforeLogin
            ? Json(JsonText::toStd(*m_auth->staffNumberBeforeLogin))
            : Json();
        data["password"] = JsonText::toStd(password);
        // An unknown device id is sent as an explicit null, so the key is present in either case.
        data["device_id"] = deviceId ? Json(JsonText::toStd(*deviceId)) : Json();
        // No report: the request carries the password.
        const ApiResponse response = co_await callApiEndPoint(
            m_loginPath, HttpMethod::POST, data, defaultTimeout(), false, {}, ignoreUnauthenticated);
        if (!self) {
            co_return handlingErrorFromApiResponse(response);
        }
        if (!m_auth) {
            // Someone ended the session while the call ran.
            result = QStringLiteral("Must check staff number first");
        } else if (response.success) {
            const std::optional<QString> token = textOf(response.bodyResponse, "token");
            std::optional<User> user;
            const auto userIt = response.bodyResponse.find("user");
            if (userIt != response.bodyResponse.end() && userIt->is_object()) {
                // A user object that cannot be read is handled like a missing one: the exception
                // stops here and the reply falls through to the branch without a session.
                try {
                    user = User::fromJson(*userIt);
                } catch (const std::exception &) {
                    user.reset();
                }
            }
            // Token and user are both in hand before m_auth is touched, so a partial reply cannot
            // leave a session with one and not the other.
            if (token && user) {
                // Done before the user is moved into the session, because
                // checkPasswordForLoggedInUser compares against this user's password first.
                user->rememberPassword(password);
                m_auth->token = token;
                m_auth->user = std::move(user);
                m_auth->loggedInAt = TimeProvider::currentUTCMoment();
                // Comes last: the save serialises m_auth as it stands at this moment, so token,
                // user and login time must already be set.
                _saveLocalData();
            } else {
                // A reply without the session is no login: nothing changes.
                result = handlingErrorFromApiResponse(response);
            }
        } else if (response.statusCode == 409) {
            result = localized(QStringLiteral("User is logged-in with diffrent device"),
                QStringLiteral("المستخدم مسجل دخول بالفعل على جهاز آخر"));
        } else if (response.statusCode == 401) {
            // At this step a 401 is about the typed password. There is no logged-in session yet
            // that it could end.
            result = localized(QStringLiteral("Invalid Password"), QStringLiteral("كلمة مرور غير صحيحة"));
        } else {
            result = handlingErrorFromApiResponse(response);
        }
    }
    notifyListeners();
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthorizationProvider::logout()
{
    // This refusal returns at once, without notifying listeners, as nothing has changed.
    if (!isLoggedIn()) {
        co_return QStringLiteral("Not logged in");
    }
    QPointer<AuthorizationProvider> self(this);
    Json data = Json::object();
    data["staff_no"]
        = m_auth->staffNumberBeforeLogin ? Json(JsonText::toStd(*m_auth->staffNumberBeforeLogin)) : Json();
    // An unauthenticated answer means the session has ended there already.
    auto endedThere = std::make_shared<bool>(false);
    // The flag is shared with the hook rather than captured by reference, so a copy of the hook
    // that outlives this coroutine still writes to valid memory.
    const UnauthenticatedHook onUnauthenticated = [endedThere] { *endedThere = true; };
    const ApiResponse response = co_await callApiEndPoint(
        m_logoutPath, HttpMethod::POST, data, defaultTimeout(), true, {}, onUnauthenticated);
    if (!self) {
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    // Memory and storage are cleared together. After another kind of failure both keep the
    // session, so the user stays logged in and can try again.
    if (response.success || *endedThere) {
        m_auth.reset();
        _deleteLocalData();
    } else {
        result = handlingErrorFromApiResponse(response);
    }
    notifyListeners();
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthorizationProvider::checkPasswordForLoggedInUser(QString password)
{
    QPointer<AuthorizationProvider> self(this);
    std::optional<QString> result;
    // Three outcomes: no login gives an error text, a match with the remembered password gives
    // none without a call, and other text goes to the back-end.
    if (!isLoggedIn()) {
        result = QStringLiteral("No user logged in");
    } else if (!m_auth->user->passwordMatches(password)) {
        Json data = Json::object();
        // The number comes from the logged-in user, not from staffNumberBeforeLogin, which a later
        // checkStaffNumber can change.
        data["staff_no"] = m_auth->user->staff_no ? Json(JsonText::toStd(*m_auth->user->staff_no)) : Json();
        data["password"] = JsonText::toStd(password);
        const ApiResponse response = co_await callApiEndPoint(
            m_checkPasswordPath, HttpMethod::POST, data, defaultTimeout(), false, {}, ignoreUnauthenticated);
        if (!self) {
            co_return handlingErrorFromApiResponse(response);
        }
        // A password the back-end accepts is not remembered, so the same text is sent again at the
        // next check.
        if (!response.success) {
            result = handlingErrorFromApiResponse(response);
        }
    }
    notifyListeners();
    co_return result;
}

QString AuthorizationProvider::encryptData(const QString &text)
{
    // The passphrase is read anew at each call. If the setting changes, a session stored earlier
    // no longer decrypts and _loadLocalData discards it.
    return SessionCipher::fromSettings().encrypt(text);
}

std::optional<QString> AuthorizationProvider::decryptData(const QString &text)
{
    // "abc" gives one part and "a::b::c" three, so both answer none. "::" alone gives two empty
    // parts, passes this test and then throws, since an empty part is not accepted as Base64.
    if (text.split(QStringLiteral("::")).size() != 2) {
        return std::nullopt;
    }
    QString whyNot;
    std::optional<QString> plain = SessionCipher::fromSettings().decrypt(text, &whyNot);
    if (!plain) {
        throw SessionDataError(whyNot.toStdString());
    }
    return plain;
}

void AuthorizationProvider::_saveLocalData()
{
    if (!m_auth) {
        return;
    }
    // The text is built before the write starts, so later changes to m_auth are not stored until
    // the next save. The write is not awaited, and its outcome does not alter the result of login.
    const QString stored = encryptData(JsonText::dumpText(m_auth->toJson()));
    TaskScope::of(this).start(SharedPreferencesController::saveItem(stored, authItem(), this),
        QStringLiteral("AuthorizationProvider::_saveLocalData"));
}

QCoro::Task<void> AuthorizationProvider::_loadLocalData()
{
    QPointer<AuthorizationProvider> self(this);
    std::optional<Auth> loaded;
    QString problem;
    try {
        const std::optional<QString> stored
            = co_await SharedPreferencesController::getDataItem(authItem(), this);
        // No stored item is the normal state before a first login: no problem is noted and the
        // session stays none.
        if (stored) {
            const std::optional<QString> plain = decryptData(*stored);
            if (!plain) {
                problem = QStringLiteral("it is not in the stored form");
            } else {
                const Json document = JsonText::parse(*plain);
                if (JsonText::isBad(document)) {
                    problem = QStringLiteral("its text is not JSON");
                } else {
                    loaded = Auth::fromJson(document);
                }
            }
        }
    } catch (const std::exception &error) {
        // Catches the SessionDataError of decryptData as well as an exception from Auth::fromJson,
        // so a damaged item does not stop init.
        problem = QString::fromUtf8(error.what());
        loaded.reset();
    }
    if (!problem.isEmpty()) {
        // The reason only: the stored text itself is a secret.
        TaskScope::of(this).start(appReportErrorToServerAndFireBase(
                                      QStringLiteral("The stored staff session cannot be read: ") + problem),
            QStringLiteral("AuthorizationProvider::_loadLocalData"));
    }
    if (self) {
        // Replaces whatever is in memory, with none if the load failed. The load should therefore
        // finish before checkStaffNumber is used, or it overwrites the number remembered there.
        m_auth = std::move(loaded);
        if (!problem.isEmpty()) {
            // Reported once: kept, it would be reported again at every start.
            _deleteLocalData();
        }
    }
}

void AuthorizationProvider::_deleteLocalData()
{
    // Removes the stored copy alone. The callers set m_auth themselves.
    TaskScope::of(this).start(SharedPreferencesController::deleteItem(authItem(), this),
        QStringLiteral("AuthorizationProvider::_deleteLocalData"));
}
