/*
 * Opens the settings screen over a prepared set of services and works it as a user would, by mouse
 * and keyboard. The constructor registers the fake printer provider and logs a branch in;
 * openSettings() then pushes the screen, and the other methods look widgets up by object name.
 * Only visible widgets are found, and events are left to settle around each action, because a
 * redraw can replace widgets. Waiting depends on the optional test clock, which is moved on when
 * there is one.
 */
#include "settings_test_world.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/auth.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/settings/settings_screen.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

SettingsTestWorld::SettingsTestWorld(TestClock *clock)
    : m_clock(clock)
    , m_screen(std::make_unique<ScreenFixture>())
{
    // The factory captures its own copy of the shared pointer, so it does not depend on this
    // object, while tests can still reach the same facility through usbFacility.
    auto facility = usbFacility;
    m_screen->registry().add<USBPrintersProvider>(
        [facility] { return std::make_unique<USBPrintersProvider>(facility); });
    User user;
    user.membership_no = QStringLiteral("M-7");
    user.first_name = QStringLiteral("Sara");
    Auth session;
    session.token = QStringLiteral("t");
    session.user = user;
    service<AuthorizationProvider>().setAuthForTest(session);
    // The screen opens over another page, as over the home screen.
    m_screen->pushBasePage(QStringLiteral("pageBelowSettings"));
}

// The mode is a global that outlives this object, so it is put back for the next test to start
// from the cashier's mode.
SettingsTestWorld::~SettingsTestWorld()
{
    currentScreenType = SettingsScreenType::forCashier;
}

void SettingsTestWorld::openSettings(SettingsScreenType mode)
{
    // Set before the screen is constructed, so that the new screen already finds the right mode.
    currentScreenType = mode;
    AppNavigationHandler::pushPage(new SettingsScreen);
    ScreenFixture::settle();
}

void SettingsTestWorld::clickWidget(QWidget *widget)
{
    QVERIFY2(widget, "no such widget");
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName() + QStringLiteral(" is not shown")));
    QTest::mouseClick(widget, Qt::LeftButton);
    ScreenFixture::settle();
    ScreenFixture::settle();
}

// Several widgets can carry the same name during a redraw, so the first visible one is taken.
// Without `within`, the whole window is searched.
QWidget *SettingsTestWorld::findShown(const QString &objectName, QWidget *within) const
{
    QWidget *root = within ? within : &m_screen->window();
    for (QWidget *widget : root->findChildren<QWidget *>(objectName)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void SettingsTestWorld::click(const QString &objectName, QWidget *within)
{
    // A redraw still due would replace the widget between press and release.
    QPointer<QWidget> scope(within);
    ScreenFixture::settle();
    // Settling may have destroyed the widget passed in. QPointer turns null in that case, so the
    // test fails here and the dangling pointer is never used.
    QVERIFY2(!within || scope, "the widget to look in was replaced");
    QWidget *widget = findShown(objectName, within);
    QVERIFY2(widget, qPrintable(QStringLiteral("no widget ") + objectName));
    clickWidget(widget);
}

void SettingsTestWorld::typeInto(const QString &fieldName, const QString &text)
{
    // The line edit inside a form field is named after the field with "_input" added: "phone" is
    // found as "phone_input".
    auto *edit = find<QLineEdit>(fieldName + QStringLiteral("_input"));
    QVERIFY2(edit, qPrintable(QStringLiteral("no field ") + fieldName));
    edit->setFocus();
    edit->selectAll();
    // Clearing by key press instead of setText() makes the edit signal the change as it does for a
    // user. With an empty `text` the field simply stays cleared.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    ScreenFixture::settle();
}

QStringList SettingsTestWorld::alerts() const
{
    QStringList texts;
    for (const QLabel *label : m_screen->window().findChildren<QLabel *>(QStringLiteral("alertText"))) {
        texts.append(label->text());
    }
    return texts;
}

bool SettingsTestWorld::waitForAlert(const QString &text)
{
    const auto shown = [&] { return alerts().contains(text); };
    // With a test clock, waiting in real time would not move the program's periods, so the clock
    // itself is advanced, 1 ms at a time and by 10 s at most.
    if (m_clock) {
        return m_clock->advanceUntil(shown, 1ms, 10s);
    }
    return TestWait::waitUntil(shown, 10s);
}

std::optional<QString> SettingsTestWorld::stored(const QString &name, const QObject *owner)
{
    return TestWait::waitFor(SharedPreferencesController::getDataItem(name, owner), 5s);
}

std::optional<QString> SettingsTestWorld::storedBecomes(
    const QString &name, const QObject *owner, const QString &expected)
{
    // Saves are started, not awaited; each read queues behind what the
    // store was already asked to do.
    std::optional<QString> value;
    // Stops at the first match and gives up after 50 reads. Returning the last value read lets the
    // caller's comparison show what was stored instead.
    for (int attempt = 0; attempt < 50; ++attempt) {
        value = stored(name, owner);
        if (value == expected) {
            break;
        }
        ScreenFixture::settle();
    }
    return value;
}
