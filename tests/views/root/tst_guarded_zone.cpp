/*
 * Checks that an exception thrown in a Qt slot, or in a coroutine nobody awaits, reaches the error
 * sink as an event with a stack trace. Both tests put a ScopedRecordingSink in place before the
 * throw, provoke it, and then look the event up by its message text.
 */
#include "app_library.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "support/recording_error_sink.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
// The sleep suspends the coroutine first, so the throw comes from a later turn of the event loop
// and not from inside the startDetached() call.
QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(10ms);
    throw std::runtime_error("the coroutine gave up");
}

// Gives the first event whose message equals the text exactly. An empty result means not reported
// yet, which lets waitUntil() poll with it.
std::optional<ErrorEvent> eventWith(const RecordingErrorSink &sink, const QString &text)
{
    for (const ErrorEvent &event : sink.events()) {
        if (event.message == text) {
            return event;
        }
    }
    return std::nullopt;
}
} // namespace

// Runs inside the program's own application object, whose event loop is
// the guarded zone.
class GuardedZoneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anExceptionInASlotIsReportedAndTheScreenStaysUsable()
    {
        ScopedRecordingSink sink;
        QWidget screen;
        auto *layout = new QVBoxLayout(&screen);
        auto *failing = new QPushButton(QStringLiteral("fail"), &screen);
        auto *field = new QLineEdit(&screen);
        layout->addWidget(failing);
        layout->addWidget(field);
        QObject::connect(
            failing, &QPushButton::clicked, &screen, [] { throw std::runtime_error("the slot gave up"); });
        screen.show();
        QVERIFY(TestWait::waitUntil(
            [&] { return screen.windowHandle() && screen.windowHandle()->isExposed(); }, 5s));

        // mouseClick() returns after the slot has run, so the event is looked up without waiting.
        QTest::mouseClick(failing, Qt::LeftButton);
        const std::optional<ErrorEvent> event = eventWith(*sink, QStringLiteral("the slot gave up"));
        QVERIFY(event.has_value());
        QVERIFY(!event->stackTrace.isEmpty());

        // The screen goes on: typing still reaches the field, the button still clicks.
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), QStringLiteral("12"));
        QTest::mouseClick(failing, Qt::LeftButton);
        int reports = 0;
        for (const ErrorEvent &each : sink->events()) {
            reports += each.message == QStringLiteral("the slot gave up") ? 1 : 0;
        }
        // One report for each click: a button that went dead after the first throw would leave 1.
        QCOMPARE(reports, 2);
    }

    void anExceptionInADetachedCoroutineIsReported()
    {
        ScopedRecordingSink sink;
        startDetached(failLater(), QStringLiteral("a job nobody awaits"));
        QVERIFY(TestWait::waitUntil(
            [&] { return eventWith(*sink, QStringLiteral("the coroutine gave up")).has_value(); }, 5s));
        const std::optional<ErrorEvent> event = eventWith(*sink, QStringLiteral("the coroutine gave up"));
        QVERIFY(!event->stackTrace.isEmpty());
        QCOMPARE(QString::fromStdString(event->attributes.value("context", std::string())),
            QStringLiteral("a job nobody awaits"));
    }
};

int main(int argc, char **argv)
{
    // Widgets need an application object, so it is made before the tests run, and it outlives the
    // test object declared after it.
    auto application = tavrixCreateApplication(argc, argv);
    GuardedZoneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guarded_zone.moc"
