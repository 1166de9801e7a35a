/*
 * Runs a countdown, a language button and a turning icon on a test screen, with the periods of the
 * countdown and the icon shortened to milliseconds. The countdown tests go through run(), which
 * records the text after each tick and the moment of the end in a TimerRun shared with the
 * widget's callbacks, and then compare that record with the expected sequence. One of them waits
 * for a real tick, the other moves a TestClock by hand to check the end to the millisecond.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "logic/named_periods.h"
#include "support/screen_fixture.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/widgets/asset_animated_icon.h"
#include "views/widgets/language_toggle_button.h"
#include "views/widgets/timer_widget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {
// The stretch takes up the spare height, so the content stays at the top. The page owns the
// content through its layout.
QWidget *pageWith(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}

// What the countdown showed after each tick, and at which tick the end came.
struct TimerRun
{
    QStringList shown;
    int endCalls = 0;
    // -1 means that the end has not come.
    int endTick = -1;
    int ticks = 0;
};
} // namespace

class TestTimerAndToggle : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_screen = std::make_unique<ScreenFixture>(); }
    void cleanup()
    {
        m_screen.reset();
        // Puts the named periods back after each test, so that a changed one does not reach the
        // next.
        NamedPeriods::reset();
    }

    void formatsMinutesAndSeconds_data();
    void formatsMinutesAndSeconds();
    void sixtySecondsShowOneMinuteThenFiftyNine();
    void endComesOneTickAfterTheLastSecond_data();
    void endComesOneTickAfterTheLastSecond();
    void languageToggleSwitchesTheInterface();
    void animatedIconTurnsEndlessly();

private:
    std::shared_ptr<TimerRun> run(
        std::chrono::seconds duration, int ticksToWatch, TimerWidget **made = nullptr);

    std::unique_ptr<ScreenFixture> m_screen;
};

void TestTimerAndToggle::formatsMinutesAndSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("one minute") << 60 << QStringLiteral(" 01:00 ");
    QTest::newRow("59 s") << 59 << QStringLiteral(" 00:59 ");
    QTest::newRow("one second") << 1 << QStringLiteral(" 00:01 ");
    // 3725 s is 62 minutes and 5 seconds: minutes run on past 59 instead of turning into hours.
    // The spaces around the digits belong to the text.
    QTest::newRow("over an hour") << 3725 << QStringLiteral(" 62:05 ");
}

void TestTimerAndToggle::formatsMinutesAndSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(TimerWidget::formatRemaining(std::chrono::seconds(seconds)), text);
}

// Pushes a countdown and returns its record once the given number of ticks has come or 10 s have
// passed; callers check the record, since a timeout is not reported here. The callbacks are
// connected before the push because the push starts the timer.
std::shared_ptr<TimerRun> TestTimerAndToggle::run(
    std::chrono::seconds duration, int ticksToWatch, TimerWidget **made)
{
    // Shared with the callbacks, which outlive this function.
    auto result = std::make_shared<TimerRun>();
    auto *timer = new TimerWidget(duration, [result] {
        ++result->endCalls;
        // The end callback runs before the ticked signal of the same tick, so that tick is not
        // counted yet. With D = 2 the count stands at 2 and the end is noted at tick 3.
        result->endTick = result->ticks + 1;
    });
    connect(timer, &TimerWidget::ticked, timer, [result, timer] {
        ++result->ticks;
        result->shown.append(timer->countdownText());
    });
    m_screen->navigator().pushPage(pageWith(timer));
    // Shown (and started) by the push itself.
    result->shown.prepend(timer->countdownText());
    ScreenFixture::settle();
    if (made) {
        *made = timer;
    }
    // With 0 ticks to watch the condition holds at once, and the caller moves the time itself.
    TestWait::waitUntil([&] { return result->ticks >= ticksToWatch; }, 10s);
    return result;
}

void TestTimerAndToggle::sixtySecondsShowOneMinuteThenFiftyNine()
{
    ShortPeriods shorter;
    shorter.set(QStringLiteral("timerWidgetTick"), 20ms);
    TimerWidget *timer = nullptr;
    // Copies the record, so ticks that come every 20 ms during the checks no longer change it.
    const TimerRun r = *run(60s, 1, &timer);
    QCOMPARE(r.shown.value(0), QStringLiteral(" 01:00 "));
    QCOMPARE(r.shown.value(1), QStringLiteral(" 00:59 "));
    QCOMPARE(
        timer->findChild<QLabel *>(QStringLiteral("timerLabel"))->text(), QStringLiteral("Time Remaining"));
    QCOMPARE(r.endCalls, 0);
    m_screen->screenshotBothLanguages(QStringLiteral("timer-widget"), QStringLiteral("running"));
}

void TestTimerAndToggle::endComesOneTickAfterTheLastSecond_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<QStringList>("shown");
    // One text from the start and one for each of the D + 1 ticks. With D = 2 the text is already
    // empty at tick 2, when nothing remains, and the end comes at tick 3, hence two empty texts.
    QTest::newRow("D = 2") << 2
                           << QStringList {
                                  QStringLiteral(" 00:02 "), QStringLiteral(" 00:01 "), QString(), QString()};
    QTest::newRow("D = 0") << 0 << QStringList {QString(), QString()};
}

void TestTimerAndToggle::endComesOneTickAfterTheLastSecond()
{
    QFETCH(int, duration);
    QFETCH(QStringList, shown);
    ShortPeriods shorter;
    const auto tick = 25ms;
    shorter.set(QStringLiteral("timerWidgetTick"), tick);
    TestClock clock;
    TimerWidget *timer = nullptr;
    const std::shared_ptr<TimerRun> r = run(std::chrono::seconds(duration), 0, &timer);
    // D + 1 ticks after it appeared, exactly once, and not a moment before.
    clock.advance(tick * (duration + 1) - 1ms);
    QCOMPARE(r->endCalls, 0);
    QCOMPARE(r->ticks, duration);
    clock.advance(1ms);
    QCOMPARE(r->endCalls, 1);
    QCOMPARE(r->endTick, duration + 1);
    QVERIFY(!timer->isRunning());
    // Four more periods show that the timer has stopped: no second end and no further text in the
    // record.
    clock.advance(tick * 4);
    QCOMPARE(r->endCalls, 1);
    QCOMPARE(r->shown, shown);
}

void TestTimerAndToggle::languageToggleSwitchesTheInterface()
{
    auto *button = new LanguageToggleButton(Qt::black, Qt::black);
    m_screen->navigator().pushPage(pageWith(button));
    ScreenFixture::settle();
    auto &settings = m_screen->context().read<AppSettingsProvider>();
    // The expected labels and the order of the clicks rest on the screen starting in Arabic.
    QVERIFY(settings.isCurrentLocalArabic());
    QVERIFY(button->isArabic());
    QCOMPARE(button->label(), QStringLiteral("AR"));

    QTest::mouseClick(button, Qt::LeftButton);
    // The label names the language in use, not the one a click would bring, so it is read after
    // the settings have changed.
    QVERIFY(TestWait::waitUntil([&] { return !settings.isCurrentLocalArabic(); }, 5s));
    QCOMPARE(button->label(), QStringLiteral("EN"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return settings.isCurrentLocalArabic(); }, 5s));
    QCOMPARE(button->label(), QStringLiteral("AR"));
    m_screen->screenshotBothLanguages(QStringLiteral("language-toggle"), QStringLiteral("shown"));
}

void TestTimerAndToggle::animatedIconTurnsEndlessly()
{
    ShortPeriods shorter;
    shorter.set(QStringLiteral("assetAnimatedIconTurn"), 60ms);
    auto *icon = new AssetAnimatedIcon;
    m_screen->navigator().pushPage(pageWith(icon));
    ScreenFixture::settle();
    QVERIFY(icon->isTurning());
    // It reaches its rest position, then starts again from a turn back.
    bool nearRest = false;
    bool again = false;
    QVERIFY(TestWait::waitUntil(
        [&] {
            const double a = icon->angle();
            // The order of the readings counts: -300, -10, -290 proves a new turn at the third
            // one, while -300, -250 proves nothing, because the first turn also begins far back.
            if (a > -30) {
                nearRest = true;
            } else if (nearRest && a < -200) {
                again = true;
            }
            return again;
        },
        5s));
    QVERIFY(icon->isTurning());
}

QTEST_MAIN(TestTimerAndToggle)
#include "tst_timer_and_toggle.moc"
