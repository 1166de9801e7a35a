/*
 * Runs the wait page over a screen whose operation ends exactly when the test says, and checks
 * both what the user sees and the answer the caller gets. A test hands the task from run() to
 * push(), which starts the awaiting coroutine and returns a shared slot, then calls finish() and
 * waits for the slot to fill. An operation ending in no text answers true, one ending in a text or
 * an exception answers false, and a page taken away from outside answers none. The tests share
 * period overrides that are set through static calls, so cleanup() has to clear them after each
 * one.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/shift.h"
#include "logic/named_periods.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// An operation the test ends when it wants.
class ScriptedOperation
{
public:
    // Reports the promise as started before run() takes its future, so that future stands as
    // running until finish() is called.
    ScriptedOperation() { m_promise.start(); }

    // Suspends on the promise's future until finish() is called, then hands its value on. With
    // throwAtEnd the value is awaited but dropped, and the exception ends the task instead.
    QCoro::Task<std::optional<QString>> run(bool throwAtEnd = false)
    {
        QFuture<std::optional<QString>> future = m_promise.future();
        const std::optional<QString> value = co_await future;
        if (throwAtEnd) {
            throw std::runtime_error("the printer went away");
        }
        co_return value;
    }

    // The result has to go in before finish(), because a finished future takes no more results.
    // The awaiting coroutine goes on through the event loop, so callers wait for the effect
    // instead of checking it at once.
    void finish(std::optional<QString> value)
    {
        m_promise.addResult(std::move(value));
        m_promise.finish();
    }

private:
    // An empty optional means success. A text in it means failure, even a text of no length.
    QPromise<std::optional<QString>> m_promise;
};

// Awaits the wait page's answer, keeping it for the test.
QCoro::Task<void> awaitPage(
    QCoro::Task<std::optional<QString>> operation, std::shared_ptr<std::optional<std::optional<bool>>> answer)
{
    *answer = co_await AppNavigationHandler::pushWaitScreen(std::move(operation));
}

} // namespace

// Qt Test calls init() and cleanup() around each test and around each data row, so no test sees
// pages or periods of an earlier one.
class ProcessAndWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void successClosesAtOnceWithTrue();
    void errorShowsItsTextThenClosesWithFalse();
    void tapOutsideAfterTheErrorClosesAtOnce();
    void tapInsideTheBoxKeepsTheError();
    void inputWhileRunningIsIgnored();
    void keyboardListenersBeneathStaySilent();
    void emptyTextCountsAsFailure();
    void longErrorScrollsInTheField();
    void throwingOperationClosesWithFalseAndIsReported();
    void pageRemovedByOtherMeansGivesNone();
    void logoTurnsTwentyDegreesATick();
    void dragAndBackCloseAfterTheError_data();
    void dragAndBackCloseAfterTheError();

private:
    // Pushes the wait page for `operation`; the answer arrives in the slot.
    std::shared_ptr<std::optional<std::optional<bool>>> push(QCoro::Task<std::optional<QString>> operation);
    // Looks the page up by name at each call, so it turns null once the page has gone. Wait
    // conditions therefore test page() before calling anything on it.
    ProcessAndWait *page() const { return m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait")); }
    void click(const QPoint &at);

    std::unique_ptr<ScreenFixture> m_screen;
    // Handed to pushPage() in init() and not deleted here; the test keeps only a plain pointer to
    // compare and click.
    QPushButton *m_beneath = nullptr;
};

// The fixture comes first, then a page for the wait page to cover and to uncover again when it
// closes.
void ProcessAndWaitTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
    m_beneath = new QPushButton(QStringLiteral("beneath"));
    m_beneath->setObjectName(QStringLiteral("screenBeneath"));
    AppNavigationHandler::pushPage(m_beneath);
    ScreenFixture::settle();
}

// Qt Test runs this even after a failed check has left the test early. Without the reset, a 60 s
// error time from one test would carry over into the next.
void ProcessAndWaitTest::cleanup()
{
    NamedPeriods::reset();
    m_screen.reset();
}

std::shared_ptr<std::optional<std::optional<bool>>> ProcessAndWaitTest::push(
    QCoro::Task<std::optional<QString>> operation)
{
    // The outer optional is empty until the answer arrives; the inner one is the answer itself:
    // true, false or none. The coroutine shares ownership, so the slot stays valid even if the
    // test returns early.
    auto answer = std::make_shared<std::optional<std::optional<bool>>>();
    auto waiting = awaitPage(std::move(operation), answer);
    // A QCoro task starts running when it is called and carries on after its Task object is gone,
    // so letting go of it here does not stop the wait.
    Q_UNUSED(waiting);
    // Tests use page() directly after push(), so the page has to be up before this returns.
    ScreenFixture::settle();
    return answer;
}

// Sends the click to the page itself in page coordinates, so the page must exist. The tests use
// (5, 5), near the corner and outside the box.
void ProcessAndWaitTest::click(const QPoint &at)
{
    QTest::mouseClick(page(), Qt::LeftButton, {}, at);
}

void ProcessAndWaitTest::successClosesAtOnceWithTrue()
{
    ScriptedOperation operation;
    auto answer = push(operation.run());
    QVERIFY(page());
    QVERIFY(m_screen->find(QStringLiteral("waitLogo"))->isVisible());
    // No override is in force in this test, so this is the default time.
    QCOMPARE(page()->errorTime(), 4s);
    m_screen->screenshotBothLanguages(QStringLiteral("wait-page"), QStringLiteral("running"));
    operation.finish(std::nullopt);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    // The first star opens the shared pointer and the second the outer optional, which leaves the
    // answer to compare.
    QCOMPARE(**answer, std::optional<bool>(true));
    QVERIFY(!m_screen->find(QStringLiteral("waitErrorBox")));
    // The answer can arrive while the page is still on its way out, so its going is waited for
    // separately.
    QVERIFY(TestWait::waitUntil([&] { return !page(); }, 5s));
    QCOMPARE(m_screen->topPage(), m_beneath);
}

void ProcessAndWaitTest::errorShowsItsTextThenClosesWithFalse()
{
    // Shorter than the default to keep the test quick, yet the checks below have to fit into it:
    // the last of them expects the answer to be still missing.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 150ms);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    operation.finish(QStringLiteral("Shift could not be opened"));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitErrorBox")); }, 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("waitErrorTitle"))->text(), QStringLiteral("خطأ"));
    auto *field = m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"));
    QVERIFY(field);
    QCOMPARE(field->toPlainText(), QStringLiteral("Shift could not be opened"));
    QVERIFY(field->isReadOnly());
    // The logo is hidden but not deleted when the error appears, since it is still found by name
    // here.
    QVERIFY(!m_screen->find(QStringLiteral("waitLogo"))->isVisible());
    QVERIFY(!answer->has_value());
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
}

void ProcessAndWaitTest::tapOutsideAfterTheErrorClosesAtOnce()
{
    // Far longer than the 5 s waits, so an answer that arrives in time can only come from the tap
    // and not from the error time running out.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 60s);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    operation.finish(QStringLiteral("لا يوجد اتصال بالانترنت\nحاول مرة أخرى"));
    QVERIFY(TestWait::waitUntil([&] { return page() && page()->finished(); }, 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("wait-page"), QStringLiteral("error"));
    // Turns null if the page is deleted while the test waits, which lets the second tap below be
    // skipped.
    QPointer<ProcessAndWait> shown = page();
    QSignalSpy closes(shown.data(), &ProcessAndWait::closeRequested);
    click(QPoint(5, 5));
    // Checked without waiting: the page asks to close while it is handling the click.
    QCOMPARE(closes.count(), 1);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
    if (shown) {
        // A second tap while it fades finds it closed already.
        click(QPoint(5, 5));
        QCOMPARE(closes.count(), 1);
    }
}

void ProcessAndWaitTest::tapInsideTheBoxKeepsTheError()
{
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 60s);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    operation.finish(QStringLiteral("Error"));
    QVERIFY(TestWait::waitUntil([&] { return page() && page()->finished(); }, 5s));
    // Aims at the middle of the box, the counterpart of the (5, 5) taps that close the page.
    QTest::mouseClick(page(), Qt::LeftButton, {}, page()->centreBox().center());
    ScreenFixture::settle();
    QVERIFY(page());
    QVERIFY(!page()->closed());
    QVERIFY(!answer->has_value());
    // Shows that the ignored tap did not leave the page stuck: going back still closes it with
    // false.
    page()->requestBack();
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
}

void ProcessAndWaitTest::inputWhileRunningIsIgnored()
{
    ScriptedOperation operation;
    auto answer = push(operation.run());
    QSignalSpy beneathClicked(m_beneath, &QPushButton::clicked);
    click(QPoint(5, 5));
    // A drag across the page, followed by the Escape key and a direct back request, covers the
    // other ways of closing it.
    QTest::mousePress(page(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(page(), QPoint(200, 200));
    QTest::mouseRelease(page(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::keyClick(page(), Qt::Key_Escape);
    page()->requestBack();
    // Sent to the window and not to the page, so Qt picks the widget under the point. A click sent
    // straight to the page could never show whether the button beneath gets it.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {},
        m_beneath->mapTo(&m_screen->window(), m_beneath->rect().center()));
    ScreenFixture::settle();
    QVERIFY(page());
    QVERIFY(!page()->closed());
    QVERIFY(!answer->has_value());
    QCOMPARE(beneathClicked.count(), 0);
    operation.finish(std::nullopt);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(true));
}

void ProcessAndWaitTest::keyboardListenersBeneathStaySilent()
{
    int enters = 0;
    KeyboardListenerSupport::Callbacks callbacks;
    callbacks.onEnter = [&enters] { ++enters; };
    auto *listening = new KeyboardListenerSupport(new QLabel(QStringLiteral("listening")), callbacks);
    listening->setObjectName(QStringLiteral("listeningPage"));
    AppNavigationHandler::pushPage(listening);
    ScreenFixture::settle();
    // Proves that the listener works at all before the wait page covers it. The count goes 1 here,
    // stays 1 during the wait and reaches 2 once the page has left.
    QTest::keyClick(listening, Qt::Key_Return);
    QCOMPARE(enters, 1);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    QTest::keyClick(page(), Qt::Key_Return);
    QCOMPARE(enters, 1);
    operation.finish(std::nullopt);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    ScreenFixture::settle();
    QTest::keyClick(listening, Qt::Key_Return);
    QCOMPARE(enters, 2);
}

void ProcessAndWaitTest::emptyTextCountsAsFailure()
{
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 60s);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    // A null QString still fills the optional, so this differs from std::nullopt, which would mean
    // success.
    operation.finish(QString());
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitErrorBox")); }, 5s));
    QCOMPARE(m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"))->toPlainText(), QString());
    QVERIFY(!page()->succeeded());
    click(QPoint(5, 5));
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
}

void ProcessAndWaitTest::longErrorScrollsInTheField()
{
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 60s);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    QStringList lines;
    // Thirty lines are more than the field can show at once, so the scroll bar gets a range above
    // zero.
    for (int i = 1; i <= 30; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    operation.finish(lines.join(QLatin1Char('\n')));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitErrorBox")); }, 5s));
    ScreenFixture::settle();
    auto *field = m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"));
    QCOMPARE(field->toPlainText(), lines.join(QLatin1Char('\n')));
    QVERIFY(field->verticalScrollBar()->maximum() > 0);
    QWidget *box = m_screen->find(QStringLiteral("waitErrorBox"));
    // Mapped into page coordinates, because centreBox() is compared in those and a widget's own
    // geometry is relative to its parent.
    const QRect fieldOnPage(m_screen->find(QStringLiteral("waitErrorField"))->mapTo(page(), QPoint(0, 0)),
        m_screen->find(QStringLiteral("waitErrorField"))->size());
    QVERIFY(box);
    QVERIFY(page()->centreBox().contains(fieldOnPage));
    m_screen->screenshot(QStringLiteral("wait-page"), QStringLiteral("long-error"));
    page()->requestBack();
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
}

void ProcessAndWaitTest::throwingOperationClosesWithFalseAndIsReported()
{
    // Set up before the operation runs, so the report of its exception lands in this sink.
    ScopedRecordingSink sink;
    ScriptedOperation operation;
    auto answer = push(operation.run(true));
    // No text alone would mean success; the exception thrown after it turns the answer into false.
    operation.finish(std::nullopt);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
    QCOMPARE(sink->events().size(), 1);
    QVERIFY(sink->events().first().message.contains(QStringLiteral("the printer went away")));
    QVERIFY(TestWait::waitUntil([&] { return !page(); }, 5s));
}

void ProcessAndWaitTest::pageRemovedByOtherMeansGivesNone()
{
    ScriptedOperation operation;
    auto answer = push(operation.run());
    AppNavigationHandler::popAllPagesExceptFirstScreen();
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    // The slot is filled, but with none: neither success nor failure was seen.
    QCOMPARE(**answer, std::optional<bool>());
    // The operation ending later touches nothing.
    operation.finish(QStringLiteral("late"));
    // Gives the late ending a chance to be handled while the test still runs, so trouble from it
    // would show here.
    ScreenFixture::settle();
}

void ProcessAndWaitTest::logoTurnsTwentyDegreesATick()
{
    NamedPeriods::setOverride(QStringLiteral("waitPage.logoTick"), 5ms);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    QWidget *logo = m_screen->find(QStringLiteral("waitLogo"));
    QVERIFY(logo);
    // The first angle is 30, but ticks may already have passed during push(), so only a lower
    // bound is checked.
    const double first = logo->property("startAngle").toDouble();
    QVERIFY(first >= 30);
    // From 30, reaching 110 takes four ticks of 20 degrees.
    QVERIFY(TestWait::waitUntil([&] { return logo->property("startAngle").toDouble() >= 110; }, 5s));
    const double angle = logo->property("startAngle").toDouble();
    // Holds for any number of whole ticks: at 130, 130 - 30 = 100 leaves no remainder by 20.
    QCOMPARE(std::fmod(angle - 30, 20.0), 0.0);
    operation.finish(std::nullopt);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
}

void ProcessAndWaitTest::dragAndBackCloseAfterTheError_data()
{
    QTest::addColumn<QString>("gesture");
    // Qt Test stores a plain literal as a QString, which matches the column's type.
    QTest::newRow("drag") << "drag";
    QTest::newRow("back key") << "back";
}

void ProcessAndWaitTest::dragAndBackCloseAfterTheError()
{
    QFETCH(QString, gesture);
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 60s);
    ScriptedOperation operation;
    auto answer = push(operation.run());
    operation.finish(QStringLiteral("Error"));
    QVERIFY(TestWait::waitUntil([&] { return page() && page()->finished(); }, 5s));
    if (gesture == QLatin1String("drag")) {
        // Starts where a mere tap keeps the page open, so it is the 60 pixel move that closes it.
        const QPoint inside = page()->centreBox().center();
        QTest::mousePress(page(), Qt::LeftButton, {}, inside);
        QTest::mouseMove(page(), inside + QPoint(60, 0));
        QTest::mouseRelease(page(), Qt::LeftButton, {}, inside + QPoint(60, 0));
    } else {
        QTest::keyClick(page(), Qt::Key_Escape);
    }
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(false));
}

QTEST_MAIN(ProcessAndWaitTest)
#include "tst_process_and_wait.moc"
