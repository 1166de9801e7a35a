/*
 * Drives staff login, password checks, logout and the stored session of the authorization provider
 * against a scripted back end. A login takes two calls in order, the staff number and then the
 * password, and success leaves the session in memory and, encrypted, in the preferences. After a
 * restart the provider holds nothing until init() has read that text back. The login, check and
 * logout calls return an error text, or no value for success, so the tests wait for the result and
 * then look at memory, storage, recorded requests and reports.
 */
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/authorization/session_cipher.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/password_hash.h"
#include "logic/runtime_settings.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// The preferences key is the owner's prefix followed by the item name. Saving an item named "auth"
// with the provider as owner, as a later test does, ends up under this key.
const QString storedKey = QStringLiteral("Instance of 'AuthorizationProvider'auth");

// The staff number matches the one logIn() checks first. The null created_at makes the provider
// read a user with a field that has no value.
Json userDocument()
{
    return Json {{"id", 5}, {"membership_no", "M-1"}, {"created_at", nullptr}, {"staff_no", "77"},
        {"first_name", "Sara"}, {"last_name", "Ali"}, {"branch_id", 3}, {"account_type", "cashier"}};
}

// Reads the raw encrypted text past the provider, so a test can tell what is stored from what is
// merely held in memory. No current store gives no value as well.
std::optional<QString> storedSession()
{
    PreferencesFileStore *store = PreferencesFileStore::current();
    return store ? store->text(storedKey) : std::nullopt;
}

// Turns a missing error into visible text, so that a failed comparison in logIn() prints the
// provider's message instead of only saying that the values differ.
QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("<none>");
}
} // namespace

class AuthorizationProviderTest : public QObject
{
    Q_OBJECT

private:
    // Optional, so that init() can build the fixture and cleanup() can destroy it around each test
    // function; the test object itself lives through all of them.
    std::optional<ServiceTestFixture> f;

    // Looks the provider up at each call instead of keeping a reference, because newRun() restarts
    // the services behind it.
    AuthorizationProvider &authorization() { return f->read<AuthorizationProvider>(); }

    // Stands for closing and reopening the program: the session in memory is gone while the
    // preferences stay. The caller has to await init() on the provider afterwards to get the
    // session back.
    void newRun() { f->restartServices(); }

    // The staff number check is scripted to succeed, so the outcome of a test depends on the login
    // reply alone.
    void scriptLogin(const FakeReply &loginReply)
    {
        f->backend().setReply("POST", "/api/v1/checkStaffNumber", FakeReply::json({{"message", "ok"}}));
        f->backend().setReply("POST", "/api/v1/staff/login", loginReply);
    }

    // Brings the provider to a logged-in state with token "tok-1" and password "pw-123", values
    // that later checks rely on. A failed comparison returns from this helper only; the test is
    // marked as failed but its body goes on.
    void logIn()
    {
        scriptLogin(FakeReply::json({{"token", "tok-1"}, {"user", userDocument()}}));
        QCOMPARE(optionalText(TestWait::waitFor(authorization().checkStaffNumber(QStringLiteral("77")))),
            QStringLiteral("<none>"));
        QCOMPARE(optionalText(TestWait::waitFor(authorization().login(QStringLiteral("pw-123")))),
            QStringLiteral("<none>"));
    }

    // Some error texts are chosen by the provider in the selected language, so a test that
    // compares them has to set the language first and wait until the change is done.
    void useEnglish(bool english)
    {
        TestWait::waitFor(f->registry().read<AppSettingsProvider>().changeCurrentSelectedLanguage(
            english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic)));
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first test, so the certificate is accepted before any
    // request is made.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        // A known clock makes the moment of login comparable by equality instead of by a
        // tolerance.
        f.emplace(
            ServiceTestFixture::Options {.clockAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC)});
    }

    // Qt Test calls this after a failed test too, so no session or scripted reply reaches the next
    // one.
    void cleanup() { f.reset(); }

    void checkingThenLoggingInStoresTheSession()
    {
        scriptLogin(FakeReply::json({{"token", "tok-1"}, {"user", userDocument()}}));
        // The spy counts from here on without being cleared: one signal after the staff number
        // check, two after the login.
        QSignalSpy changed(&authorization(), &AuthorizationProvider::changed);
        QVERIFY(!TestWait::waitFor(authorization().checkStaffNumber(QStringLiteral("77"))));
        QCOMPARE(changed.size(), 1);
        const RecordedRequest check = f->backend().requests("POST", "/api/v1/checkStaffNumber").first();
        QCOMPARE(check.json(), (Json {{"staff_no", "77"}, {"version", "2.5.0"}}));
        QCOMPARE(authorization().auth()->staffNumberBeforeLogin, QStringLiteral("77"));
        // The first step only remembers the staff number. Nothing may be stored or sent as
        // authorization before the password has been accepted.
        QVERIFY(!authorization().isLoggedIn());
        QVERIFY(!authorization().getAuthorizationHeader());
        QVERIFY(!storedSession());

        QVERIFY(!TestWait::waitFor(authorization().login(QStringLiteral("pw-123"))));
        QCOMPARE(changed.size(), 2);
        const RecordedRequest login = f->backend().requests("POST", "/api/v1/staff/login").first();
        // There is no token yet, so the login request itself has to go out without the header that
        // later requests carry.
        QVERIFY(!login.hasHeader("Authorization"));
        QCOMPARE(login.json().at("staff_no").get<std::string>(), std::string("77"));
        QCOMPARE(login.json().at("password").get<std::string>(), std::string("pw-123"));

        AuthorizationProvider &auth = authorization();
        QVERIFY(auth.isLoggedIn());
        QCOMPARE(auth.auth()->token, QStringLiteral("tok-1"));
        QCOMPARE(auth.auth()->user->staff_no, QStringLiteral("77"));
        QCOMPARE(auth.auth()->loggedInAt, f->clock().now());
        // Only a salted hash of the password is kept.
        QVERIFY(PasswordHash::isHash(*auth.auth()->user->password));
        QVERIFY(auth.auth()->user->passwordMatches(QStringLiteral("pw-123")));
        QCOMPARE(auth.getAuthorizationHeader(),
            std::optional<DataNotifierParent::Headers>(DataNotifierParent::Headers {
                {QStringLiteral("Authorization"), QStringLiteral("Bearer tok-1")}}));

        const std::optional<QString> stored = storedSession();
        QVERIFY(stored);
        // The stored form is two Base64 parts joined by "::". The first decodes to 16 bytes and
        // the second to a multiple of 16. With the abort flag a bad character gives an empty
        // result, so the size check fails instead of passing on partly decoded data.
        const QStringList parts = stored->split(QStringLiteral("::"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(
            QByteArray::fromBase64(parts.at(0).toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(),
            16);
        QCOMPARE(QByteArray::fromBase64(parts.at(1).toLatin1()).size() % 16, 0);
        // Decrypting has to give back exactly the session in memory. The plain password may not
        // appear even in the decrypted text, and the token may not be readable in the stored one.
        const std::optional<QString> plain = AuthorizationProvider::decryptData(*stored);
        QVERIFY(plain);
        QCOMPARE(JsonText::parse(*plain), auth.auth()->toJson());
        QVERIFY(!plain->contains(QStringLiteral("pw-123")));
        QVERIFY(!stored->contains(QStringLiteral("tok-1")));
        // The login call made no failed-call report (nor could it carry the password).
        TestWait::settle(5s);
        QVERIFY(f->reports().rows().isEmpty());
    }

    void aRestartRestoresTheSession()
    {
        logIn();
        // Taken before the restart, so that the whole session is compared as JSON and a field lost
        // in saving or reading shows up.
        const Json before = authorization().auth()->toJson();
        newRun();
        QVERIFY(!authorization().auth());
        TestWait::waitFor(authorization().init());
        QVERIFY(authorization().isLoggedIn());
        QCOMPARE(authorization().auth()->toJson(), before);
        QVERIFY(authorization().auth()->user->passwordMatches(QStringLiteral("pw-123")));
        QVERIFY(f->sink().events().isEmpty());
    }

    void loginBeforeTheStaffNumberIsRefused()
    {
        // The replies would let the login succeed, so the refusal can only come from the provider
        // itself; the request count of 0 confirms that it never asked.
        scriptLogin(FakeReply::json({{"token", "t"}, {"user", userDocument()}}));
        QCOMPARE(TestWait::waitFor(authorization().login(QStringLiteral("pw"))),
            QStringLiteral("Must check staff number first"));
        QCOMPARE(f->backend().requestCount(), 0);
    }

    void loginWhileLoggedInIsRefused()
    {
        logIn();
        QCOMPARE(TestWait::waitFor(authorization().login(QStringLiteral("pw"))),
            QStringLiteral("already logged in"));
    }

    // For 409 and 401 the provider uses its own text in the selected language and drops the
    // server's message. For 500 the server's message is passed on. A 200 reply that lacks a usable
    // token or user is a failure too, with its message if it has one and "Error" if not.
    void aFailedLoginStoresNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::newRow("409") << FakeReply::json({{"message", "busy"}}, 409) << true
                             << QStringLiteral("User is logged-in with diffrent device");
        QTest::newRow("409 Arabic") << FakeReply::json({{"message", "busy"}}, 409) << false
                                    << QStringLiteral("المستخدم مسجل دخول بالفعل على جهاز آخر");
        QTest::newRow("401") << FakeReply::json({{"message", "Unauthenticated."}}, 401) << true
                             << QStringLiteral("Invalid Password");
        QTest::newRow("401 Arabic") << FakeReply::json({{"message", "nope"}}, 401) << false
                                    << QStringLiteral("كلمة مرور غير صحيحة");
        QTest::newRow("500") << FakeReply::json({{"message", "Down"}}, 500) << true << QStringLiteral("Down");
        QTest::newRow("reply without user") << FakeReply::json({{"token", "t"}, {"message", "Logged in"}})
                                            << true << QStringLiteral("Logged in");
        QTest::newRow("user that is not an object")
            << FakeReply::json({{"token", "t"}, {"user", "77"}}) << true << QStringLiteral("Error");
        // Here the user is an object, unlike in the row before, but its password is the number 5
        // where text is expected.
        QTest::newRow("unreadable user") << FakeReply::json({{"token", "t"}, {"user", {{"password", 5}}}})
                                         << true << QStringLiteral("Error");
        QTest::newRow("reply without token")
            << FakeReply::json({{"user", userDocument()}}) << true << QStringLiteral("Error");
    }

    void aFailedLoginStoresNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, english);
        QFETCH(QString, text);
        useEnglish(english);
        scriptLogin(reply);
        QVERIFY(!TestWait::waitFor(authorization().checkStaffNumber(QStringLiteral("77"))));
        QCOMPARE(TestWait::waitFor(authorization().login(QStringLiteral("pw"))), text);
        QVERIFY(!authorization().isLoggedIn());
        // The record made by the staff number check outlives the failed login, which is why auth()
        // can be dereferenced here. It must hold neither token nor user.
        QVERIFY(!authorization().auth()->token);
        QVERIFY(!authorization().auth()->user);
        QVERIFY(!storedSession());
        // A 401 to a login means a wrong password, not an ended session, so it must not count as a
        // logout.
        QCOMPARE(f->logouts(), 0);
        TestWait::settle(5s);
        QVERIFY(f->reports().rows().isEmpty());
    }

    void theLoginPasswordIsCheckedWithoutTheBackEnd()
    {
        logIn();
        // Also resets the request count, which logIn() had raised. The 401 scripted next would
        // turn the first check into an error if the provider asked the server, so its success
        // shows that the kept hash answered.
        f->backend().clear();
        f->backend().setReply(
            "POST", "/api/v1/checkPassword", FakeReply::json({{"message", "Wrong password"}}, 401));
        QVERIFY(!TestWait::waitFor(authorization().checkPasswordForLoggedInUser(QStringLiteral("pw-123"))));
        QCOMPARE(f->backend().requestCount(), 0);

        useEnglish(true);
        // A password that does not match the hash is put to the server, and this time the 401
        // message is shown as it came. The session has to survive that 401.
        QCOMPARE(TestWait::waitFor(authorization().checkPasswordForLoggedInUser(QStringLiteral("other"))),
            QStringLiteral("Wrong password"));
        QCOMPARE(f->backend().requestCount(), 1);
        QCOMPARE(f->backend().lastRequest().json(), (Json {{"staff_no", "77"}, {"password", "other"}}));
        QCOMPARE(f->backend().lastRequest().header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(f->logouts(), 0);
        QVERIFY(authorization().isLoggedIn());

        f->backend().setReply("POST", "/api/v1/checkPassword", FakeReply::json({{"message", "ok"}}));
        // "manager" is not the password of the logged-in user, yet it is accepted because the
        // server says so: the local hash can confirm a password but not reject one.
        QVERIFY(!TestWait::waitFor(authorization().checkPasswordForLoggedInUser(QStringLiteral("manager"))));
        TestWait::settle(5s);
        QVERIFY(f->reports().rows().isEmpty());
    }

    void checkingAPasswordWithoutASessionIsRefused()
    {
        QCOMPARE(TestWait::waitFor(authorization().checkPasswordForLoggedInUser(QStringLiteral("x"))),
            QStringLiteral("No user logged in"));
    }

    // A 401 ends the session just as a 200 does, since the server no longer knows the token. After
    // any other failure listed here the user stays logged in and sees the server's message, or
    // "Error" for an empty body.
    void logout_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("text");
        QTest::newRow("200") << FakeReply::json({{"message", "bye"}}) << true << QString();
        QTest::newRow("401") << FakeReply::json({{"message", "Unauthenticated."}}, 401) << true << QString();
        QTest::newRow("500") << FakeReply::json({{"message", "Server error"}}, 500) << false
                             << QStringLiteral("Server error");
        QTest::newRow("500 without a message") << FakeReply::empty(500) << false << QStringLiteral("Error");
    }

    void logout()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, ends);
        QFETCH(QString, text);
        logIn();
        useEnglish(true);
        f->backend().setReply("POST", "/api/v1/staff/logout", reply);
        const std::optional<QString> result = TestWait::waitFor(authorization().logout());
        QCOMPARE(f->backend().lastRequest().json(), (Json {{"staff_no", "77"}}));
        // The fixture's logout counter stays at 0 even when the reply is 401, so a logout the user
        // asked for is not counted there.
        QCOMPARE(f->logouts(), 0);
        if (ends) {
            QVERIFY(!result);
            QVERIFY(!authorization().auth());
            // The stored text may disappear only after logout() has returned, so its removal is
            // polled for up to two seconds.
            QVERIFY(TestWait::waitUntil([] { return !storedSession(); }, 2s));
        } else {
            QCOMPARE(optionalText(result), text);
            QVERIFY(authorization().isLoggedIn());
            QVERIFY(storedSession());
        }
    }

    void logoutWithoutASessionIsRefused()
    {
        QSignalSpy changed(&authorization(), &AuthorizationProvider::changed);
        QCOMPARE(TestWait::waitFor(authorization().logout()), QStringLiteral("Not logged in"));
        // A refused logout changes no state, so listeners are not told of a change and the server
        // is not asked.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f->backend().requestCount(), 0);
    }

    // Encrypting the same text twice gives different results, so stored texts cannot be compared
    // to find out whether two sessions are equal; they have to be decrypted first.
    void twoSavesDifferAndReadTheSame()
    {
        const QString json = QStringLiteral("{\"token\":\"abc\"}");
        const QString first = AuthorizationProvider::encryptData(json);
        const QString second = AuthorizationProvider::encryptData(json);
        QVERIFY(first != second);
        QCOMPARE(AuthorizationProvider::decryptData(first), json);
        QCOMPARE(AuthorizationProvider::decryptData(second), json);
    }

    // Two kinds of failure are kept apart. Text that does not split into exactly two parts gives
    // no value, while text of the right shape that cannot be decoded or decrypted throws
    // SessionDataError.
    void decryptingTextThatIsNotTheStoredForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("throws");
        const QString good = AuthorizationProvider::encryptData(QStringLiteral("{}"));
        QTest::newRow("no separator") << QStringLiteral("abcdef") << false;
        // The good text already has one separator, so adding "::x" makes three parts.
        QTest::newRow("two separators") << good + QStringLiteral("::x") << false;
        QTest::newRow("bad Base64") << QStringLiteral("%%%::###") << true;
        QTest::newRow("another passphrase")
            << SessionCipher(QStringLiteral("another")).encrypt(QStringLiteral("{}")) << true;
    }

    void decryptingTextThatIsNotTheStoredForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, throws);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(SessionDataError, AuthorizationProvider::decryptData(text));
        } else {
            QVERIFY(!AuthorizationProvider::decryptData(text));
        }
    }

    // Each row breaks the stored text at a different stage: its shape, its Base64 or cipher text,
    // the passphrase, the JSON inside, or the type of a session field. The outcome for the user
    // has to be the same for all.
    void aStoredSessionThatCannotBeReadLeavesNobodyLoggedIn_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = AuthorizationProvider::encryptData(QStringLiteral("{\"token\":\"abc\"}"));
        QTest::newRow("no separator") << QStringLiteral("garbage");
        QTest::newRow("truncated") << good.left(good.size() - 6);
        const QStringList parts = good.split(QStringLiteral("::"));
        QByteArray cipherText = QByteArray::fromBase64(parts.at(1).toLatin1());
        // The exclusive or with a non-zero value is sure to change the byte, for example 0x00 to
        // 0x5A. Length and Base64 stay valid, so the damage can show only in decrypting or later.
        cipherText[cipherText.size() - 1] = char(cipherText.at(cipherText.size() - 1) ^ 0x5A);
        QTest::newRow("corrupted") << parts.at(0) + QStringLiteral("::")
                + QString::fromLatin1(cipherText.toBase64());
        QTest::newRow("another passphrase")
            << SessionCipher(QStringLiteral("Zz9Yy8Xx7Ww6Vv5Uu4Tt3Ss2Rr1Qq0Pp"))
                   .encrypt(QStringLiteral("{\"token\":\"abc\"}"));
        QTest::newRow("not JSON inside") << AuthorizationProvider::encryptData(QStringLiteral("token=abc"));
        QTest::newRow("JSON that is no session")
            << AuthorizationProvider::encryptData(QStringLiteral("{\"token\":5}"));
    }

    void aStoredSessionThatCannotBeReadLeavesNobodyLoggedIn()
    {
        QFETCH(QString, stored);
        TestWait::waitFor(
            SharedPreferencesController::saveItem(stored, QStringLiteral("auth"), &authorization()));
        // Makes sure the text was saved where the provider will look; otherwise init() would find
        // nothing and the test would pass over the case it is meant for.
        QCOMPARE(storedSession(), stored);
        TestWait::waitFor(authorization().init());
        QVERIFY(!authorization().auth());
        QVERIFY(!authorization().isLoggedIn());
        // The report can arrive after init() has returned, so it is waited for.
        QVERIFY(TestWait::waitUntil([&] { return f->sink().events().size() == 1; }, 2s));
        const ErrorEvent event = f->sink().events().first();
        QVERIFY2(event.message.startsWith(QStringLiteral("The stored staff session cannot be read: ")),
            qPrintable(event.message));
        // The stored text must not leak into a report, even though it is the thing that could not
        // be read.
        QVERIFY(!event.message.contains(stored));
        // Reported once and removed, so that the next start does not report it again.
        QVERIFY(TestWait::waitUntil([&] { return !storedSession(); }, 2s));
    }

    void noStoredSessionIsNoReport()
    {
        TestWait::waitFor(authorization().init());
        QVERIFY(!authorization().auth());
        // Gives a late report time to arrive before the list is taken to be empty.
        TestWait::settle(5s);
        QVERIFY(f->sink().events().isEmpty());
    }

    void aSessionThatCannotBeReadIsReportedOnceAndRemoved()
    {
        logIn();
        // The order matters: the session is saved under the former passphrase, and only then is
        // the setting replaced, so the next run meets a text it cannot decrypt.
        RuntimeSettings::set(
            QStringLiteral("sessionPassphrase"), QStringLiteral("Zz9Yy8Xx7Ww6Vv5Uu4Tt3Ss2Rr1Qq0Pp"));
        newRun();
        TestWait::waitFor(authorization().init());
        QVERIFY(!authorization().isLoggedIn());
        QVERIFY(TestWait::waitUntil([&] { return f->sink().events().size() == 1; }, 2s));
        QVERIFY(TestWait::waitUntil([&] { return !storedSession(); }, 2s));

        // The next start finds nothing to read and reports nothing.
        newRun();
        TestWait::waitFor(authorization().init());
        // The setting is made through static calls and not through the fixture, so it is taken
        // back here by hand for the tests that follow.
        RuntimeSettings::remove(QStringLiteral("sessionPassphrase"));
        QVERIFY(!authorization().isLoggedIn());
        // Lets queued events run first. The sink keeps its events over newRun(), so the count of 1
        // is the report of the earlier run.
        QCoreApplication::processEvents();
        QCOMPARE(f->sink().events().size(), 1);
    }
};

// Runs the tests on a core application without a display. The class is declared in a .cpp file, so
// the .moc file has to be included after it.
QTEST_GUILESS_MAIN(AuthorizationProviderTest)
#include "tst_authorization_provider.moc"
