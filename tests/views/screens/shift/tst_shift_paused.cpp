/*
 * Locks a running shift and tries the ways to open it again. On the session from init(),
 * startShift() and then pause() bring up the dialog, in that order, because pauseShift() opens
 * nothing without a running shift. The password used at login is accepted without a request, while
 * other six-digit entries go to the back-end. The outcome shows in the shift status (1 paused, 2
 * running), the password boxes, the toast and the recorded requests. The last two tests cover the
 * growing pause between wrong attempts.
 */
#include "staff_session.h"
#include "support/compare_json.h"

#include "data/models/shift.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/app_clock.h"
#include "logic/named_periods.h"
#include "support/test_clock.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/login/password_boxes_row.h"
#include "views/screens/shift/shift_paused_dialog.h"
#include "views/screens/shift/shift_paused_logic.h"
#include "views/widgets/icon_label_button.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;
using namespace StaffSession;

class ShiftPausedTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noDialogWithoutARunningShift();
    void thePasswordOfTheLoginOpensItOffline();
    void typingIsLimitedToSixDigits();
    void aWrongPasswordKeepsTheErrorLook();
    void aPasswordChangedOnTheBackEndIsCheckedThere();
    void backRequestsAndOutsideTapsDoNothing();
    void theLockStaysWhenTheShiftCannotResume();
    void repeatedWrongPasswordsWaitLongerEachTime();
    void theBackOffGrowsAndHasALimit();

private:
    void startShift();
    void pause();
    // Looked up anew at each call, so no pointer is kept to boxes that go away with the dialog.
    PasswordBoxesRow *boxes() const
    {
        return m_screen->find<PasswordBoxesRow>(QStringLiteral("pausedBoxes"));
    }
    // Null once the lock is gone, which is what the tests wait for.
    QWidget *dialog() const { return m_screen->find(QStringLiteral("shiftPausedDialog")); }
    QString toastText() const
    {
        auto *label = m_screen->find<QLabel>(QStringLiteral("toastText"));
        return label ? label->text() : QString();
    }
    // Gives -1 both without an active shift and for a shift without a status, so a comparison with
    // 1 or 2 fails instead of reading an empty optional.
    qint64 status() const
    {
        const auto &shift = m_screen->registry().read<ShiftProvider>().activeShift();
        return shift ? shift->status_index.value_or(-1) : -1;
    }
    // Clicks keys inside the keypad of the lock. A '<' in the text stands for delete and a '.' for
    // the point key.
    void typePassword(const QString &digits)
    {
        typeKeys(*m_screen, digits, m_screen->find(QStringLiteral("pausedKeypad")));
    }

    std::unique_ptr<ScreenFixture> m_screen;
};

void ShiftPausedTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // Keeps a toast up long enough for toastText() to read it after the waits of a test.
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    logIn(*m_screen);
    auto *home = new QWidget;
    home->setObjectName(QStringLiteral("homeScreen"));
    AppNavigationHandler::pushPage(home, true);
    ScreenFixture::settle();
}

void ShiftPausedTest::cleanup()
{
    closeFixture(m_screen);
}

void ShiftPausedTest::startShift()
{
    m_screen->backend().setReply("POST", "/api/v1/createShift", FakeReply::json({{"id", "77"}}));
    QCOMPARE(TestWait::waitFor(m_screen->registry().read<ShiftProvider>().startShift(10), 10s),
        std::optional<QString>());
    m_screen->backend().clear();
}

// pauseShift() is done when the lock is up, not when it is lifted, so it can be awaited here
// without anybody typing a password.
void ShiftPausedTest::pause()
{
    TestWait::waitFor(pauseShift(), 5s);
    ScreenFixture::settle();
    QVERIFY(dialog());
    QCOMPARE(status(), 1);
}

void ShiftPausedTest::noDialogWithoutARunningShift()
{
    TestWait::waitFor(pauseShift(), 5s);
    ScreenFixture::settle();
    QVERIFY(!dialog());
    startShift();
    pause();
    // Already paused: no second lock.
    TestWait::waitFor(pauseShift(), 5s);
    ScreenFixture::settle();
    // Home and one lock make two routes; a second lock would make three.
    QCOMPARE(m_screen->navigator().routeCount(), 2);
}

// No reply is scripted for checkPassword and the request count stays at zero: the password from
// logIn() is recognised on the device.
void ShiftPausedTest::thePasswordOfTheLoginOpensItOffline()
{
    startShift();
    pause();
    m_screen->screenshotBothLanguages(QStringLiteral("shift-paused"), QStringLiteral("empty"));
    typePassword(QStringLiteral("654321"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QStringLiteral("*")));
    m_screen->screenshotBothLanguages(QStringLiteral("shift-paused"), QStringLiteral("typed"));
    click(*m_screen, QStringLiteral("pausedResume"));
    QVERIFY(TestWait::waitUntil([&] { return !dialog(); }, 5s));
    QCOMPARE(status(), 2);
    QCOMPARE(m_screen->backend().requestCount(), 0);
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

// Delete on empty boxes changes nothing. Of "12.3456" the point is dropped, which leaves 123456
// and fills the six boxes, so the 7 has no place to go. One more delete leaves 12345, and Return
// on five digits shakes the boxes without asking the back-end.
void ShiftPausedTest::typingIsLimitedToSixDigits()
{
    startShift();
    pause();
    typePassword(QStringLiteral("<"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    // The point key does nothing here.
    typePassword(QStringLiteral("12.3456"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QStringLiteral("*")));
    typePassword(QStringLiteral("7"));
    click(*m_screen, QStringLiteral("pausedTogglePassword"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"1", "2", "3", "4", "5", "6"}));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<IconLabelButton>(QStringLiteral("pausedTogglePassword"))->label(),
        QStringLiteral("Hide password"));
    m_screen->screenshotBothLanguages(QStringLiteral("shift-paused"), QStringLiteral("shown"));
    typePassword(QStringLiteral("<"));
    // Taken just before the key press, so that one more shake can be told from earlier ones.
    const int shakes = boxes()->shakeCount();
    QTest::keyClick(m_screen->find(QStringLiteral("pausedKeypad")), Qt::Key_Return);
    ScreenFixture::settle();
    QCOMPARE(boxes()->shakeCount(), shakes + 1);
    QVERIFY(dialog());
    QCOMPARE(m_screen->backend().requestCount(), 0);
}

void ShiftPausedTest::aWrongPasswordKeepsTheErrorLook()
{
    startShift();
    pause();
    m_screen->backend().setReply(
        "POST", "/api/v1/checkPassword", FakeReply::json({{"message", "wrong"}}, 422));
    typePassword(QStringLiteral("111111"));
    const int shakes = boxes()->shakeCount();
    click(*m_screen, QStringLiteral("pausedResume"));
    QVERIFY(TestWait::waitUntil([&] { return boxes()->showsError(); }, 10s));
    QCOMPARE(toastText(), QStringLiteral("كلمة مرور غير صحيحة"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    QCOMPARE(boxes()->shakeCount(), shakes + 1);
    QCOMPARE(status(), 1);
    const QList<RecordedRequest> checks = m_screen->backend().requests("POST", "/api/v1/checkPassword");
    QCOMPARE(checks.size(), 1);
    COMPARE_JSON(
        checks.first().json(), (nlohmann::ordered_json {{"staff_no", "123456"}, {"password", "111111"}}));
    m_screen->screenshotBothLanguages(QStringLiteral("shift-paused"), QStringLiteral("wrong"));
    // Two new digits do not clear the error look. Together with 4321 they make up the right
    // password, so the boxes must have been empty after the refusal.
    typePassword(QStringLiteral("65"));
    QVERIFY(boxes()->showsError());
    typePassword(QStringLiteral("4321"));
    click(*m_screen, QStringLiteral("pausedResume"));
    QVERIFY(TestWait::waitUntil([&] { return !dialog(); }, 5s));
    QCOMPARE(status(), 2);
    // A refused password is not a refused session: the 422 must not mark the login as
    // unauthenticated.
    QVERIFY(!m_screen->registry().read<AuthorizationProvider>().auth()->isUnauthenticated);
}

// 222222 is not the password of the login, so the back-end is asked once, and its consent is
// enough to resume.
void ShiftPausedTest::aPasswordChangedOnTheBackEndIsCheckedThere()
{
    startShift();
    pause();
    m_screen->backend().setReply("POST", "/api/v1/checkPassword", FakeReply::json({{"message", "ok"}}));
    typePassword(QStringLiteral("222222"));
    click(*m_screen, QStringLiteral("pausedResume"));
    QVERIFY(TestWait::waitUntil([&] { return !dialog(); }, 10s));
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/checkPassword").size(), 1);
    QCOMPARE(status(), 2);
}

void ShiftPausedTest::backRequestsAndOutsideTapsDoNothing()
{
    startShift();
    pause();
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(m_screen->find(QStringLiteral("pausedKeypad")), Qt::Key_Escape);
    // There is no change to wait for when nothing should happen, so pending work is run first and
    // the dialog checked after it.
    ScreenFixture::settle();
    QVERIFY(dialog());
    QVERIFY(AppNavigationHandler::isCurrentPage(dialog()));
}

// The password is right, but there is no shift left to resume. The lock must then stay and say so,
// instead of closing as it does after a successful resume.
void ShiftPausedTest::theLockStaysWhenTheShiftCannotResume()
{
    startShift();
    pause();
    // The shift went away meanwhile (ended elsewhere): nothing can resume.
    m_screen->registry().read<ShiftProvider>().setActiveShiftForTest(std::nullopt);
    m_screen->setLanguage(ScreenFixture::Language::english);
    typePassword(QStringLiteral("654321"));
    click(*m_screen, QStringLiteral("pausedResume"));
    QVERIFY(TestWait::waitUntil([&] { return boxes()->showsError(); }, 5s));
    QVERIFY(dialog());
    QCOMPARE(toastText(), QStringLiteral("The shift could not be resumed"));
}

// Time is read from a test clock, which lets the moments of sending be compared to the
// millisecond. Three wrong passwords are checked without delay; the fourth check waits for the 300
// ms set here.
void ShiftPausedTest::repeatedWrongPasswordsWaitLongerEachTime()
{
    NamedPeriods::setOverride(QStringLiteral("passwordBackOff"), 300ms);
    startShift();
    pause();
    // The pause before a check passes on this clock.
    TestClock clock;
    m_screen->backend().setReply(
        "POST", "/api/v1/checkPassword", FakeReply::json({{"message", "wrong"}}, 422));
    // An attempt is over when the boxes are empty again and the wait page has gone. Typing earlier
    // could put digits into boxes that are still full.
    const auto settled = [&] {
        return boxes()->shownTexts().first().isEmpty() && !m_screen->find(QStringLiteral("processAndWait"));
    };
    // Three checks at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Gives 111110, 111111 and 111112, none of them the right password.
        typePassword(QStringLiteral("11111") + QString::number(attempt));
        const qint64 clickedAt = AppClock::monotonicMs();
        click(*m_screen, QStringLiteral("pausedResume"));
        QVERIFY(m_screen->backend().waitForRequests(attempt + 1, 10s));
        QCOMPARE(m_screen->backend().lastRequest().receivedAtMs, clickedAt);
        QVERIFY(TestWait::waitUntil(settled, 10s));
    }
    // The fourth only after the pause, not a moment before.
    typePassword(QStringLiteral("111113"));
    const qint64 clickedAt = AppClock::monotonicMs();
    click(*m_screen, QStringLiteral("pausedResume"));
    // One millisecond short of the pause, there must still be three requests; the next step
    // completes the 300 ms and lets the fourth out.
    clock.advance(299ms);
    ScreenFixture::settle();
    QCOMPARE(m_screen->backend().requestCount(), 3);
    clock.advance(1ms);
    QVERIFY(m_screen->backend().waitForRequests(4, 10s));
    QCOMPARE(m_screen->backend().lastRequest().receivedAtMs, clickedAt + 300);
    QVERIFY(TestWait::waitUntil(settled, 10s));
    // An accepted password, after the next, longer pause, ends the pauses.
    typePassword(QStringLiteral("654321"));
    click(*m_screen, QStringLiteral("pausedResume"));
    // The right password has to wait as well. Four failures double the pause, to 600 ms with this
    // base, so the clock is moved on until the lock opens.
    QVERIFY(clock.advanceUntil([&] { return !dialog(); }, 50ms));
    QCOMPARE(passwordBackOffBefore(0), 0ms);
}

// The argument is the number of failures so far. Up to two cost nothing, the third brings the base
// period, and each further one doubles it: six failures give 1 s times 2 to the power of 3, which
// is 8 s.
void ShiftPausedTest::theBackOffGrowsAndHasALimit()
{
    NamedPeriods::setOverride(QStringLiteral("passwordBackOff"), 1s);
    QCOMPARE(passwordBackOffBefore(2), 0ms);
    QCOMPARE(passwordBackOffBefore(3), 1000ms);
    QCOMPARE(passwordBackOffBefore(4), 2000ms);
    QCOMPARE(passwordBackOffBefore(6), 8000ms);
    // Doubling alone would give an enormous pause after 40 failures; the limit holds it at 30 s.
    QCOMPARE(passwordBackOffBefore(40), 30000ms);
}

QTEST_MAIN(ShiftPausedTest)
#include "tst_shift_paused.moc"
