#pragma once

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/fake_backend.h"
#include "support/screen_fixture.h"
#include "support/settle.h"
#include "support/wait_for.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <chrono>
#include <memory>

// What the screen tests of a staff session share: a logged-in staff member
// of the fake back-end, and keypad typing as a user does it.
namespace StaffSession {

inline nlohmann::ordered_json userDocument(const char *accountType = "cashier")
{
    return {{"id", 5}, {"membership_no", "M-1"}, {"created_at", nullptr}, {"staff_no", "123456"},
        {"first_name", "Sara"}, {"last_name", "Ali"}, {"branch_id", 3}, {"account_type", accountType}};
}

// Logs in staff number 123456 with password 654321 through the session
// service, as the login screen would.
inline void logIn(ScreenFixture &screen, const char *accountType = "cashier")
{
    using namespace std::chrono_literals;
    TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
    screen.backend().setReply("POST", "/api/v1/checkStaffNumber", FakeReply::json({{"message", "ok"}}));
    screen.backend().setReply("POST", "/api/v1/staff/login",
        FakeReply::json({{"token", "tok-1"}, {"user", userDocument(accountType)}}));
    auto &auth = screen.registry().read<AuthorizationProvider>();
    QVERIFY(!TestWait::waitFor(auth.checkStaffNumber(QStringLiteral("123456")), 10s));
    QVERIFY(!TestWait::waitFor(auth.login(QStringLiteral("654321")), 10s));
    QVERIFY(auth.isLoggedIn());
    screen.backend().clear();
}

// Clicks the keys of the keypad that carries `prefix` keys ("numberKey_").
inline void typeKeys(ScreenFixture &screen, const QString &keys, QWidget *keypad = nullptr)
{
    for (const QChar key : keys) {
        const QString name = key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
            : key == QLatin1Char('<')                ? QStringLiteral("numberKey_delete")
                                                     : QStringLiteral("numberKey_") + key;
        QWidget *button = keypad ? keypad->findChild<QWidget *>(name) : screen.find(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ScreenFixture::settle();
}

// Types characters on the hardware keyboard (Arabic-Indic digits too).
inline void typeText(QWidget *target, const QString &text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }
    ScreenFixture::settle();
}

inline void click(ScreenFixture &screen, const QString &objectName)
{
    screen.click(objectName);
}

// Ends a test's fixture: lets the work the program started end while its
// services still exist, then closes the database, so that the next test
// opens one in its own folder.
inline void closeFixture(std::unique_ptr<ScreenFixture> &screen)
{
    using namespace std::chrono_literals;
    try {
        TestWait::settle(5s);
    } catch (const TestWait::TimeLimitExceeded &) {
        qWarning("work of the test was still running");
    }
    screen.reset();
    try {
        TestWait::settle(5s);
    } catch (const TestWait::TimeLimitExceeded &) {
        qWarning("work of the test was still running after it");
    }
    NorvaneConnectionRegistry::instance().closeAll();
}

} // namespace StaffSession
