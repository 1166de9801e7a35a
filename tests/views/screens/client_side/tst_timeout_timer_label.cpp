/*
 * Checks a label that shows a caption with the minutes and seconds left to a deadline and runs a
 * callback when the deadline has passed. Each test makes a TestClock first, derives the deadline
 * from its now() and moves time with advance(), so no test waits in real time. The callback only
 * counts its calls, which shows both that it ran and that it did not run twice.
 */
#include "support/test_clock.h"
#include "views/screens/client_side/timeout_timer_label.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class TimeoutTimerLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTimeLeft_data()
    {
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<QString>("shown");
        // 70 s is one minute and 10 s. Seconds are not padded, as the 9 s row shows with 0:9.
        QTest::newRow("70 s") << qint64(70'000) << QStringLiteral("Reject 1:10");
        QTest::newRow("9 s") << qint64(9'000) << QStringLiteral("Reject 0:9");
        // Part seconds are cut off, not rounded. A label at 0:0 is still ticking and has not
        // called back, even with exactly nothing left.
        QTest::newRow("0.4 s") << qint64(400) << QStringLiteral("Reject 0:0");
        QTest::newRow("exactly now") << qint64(0) << QStringLiteral("Reject 0:0");
        // Whole hours drop out: 3605 s is 60 minutes and 5 s, and the 60 minutes show as 0.
        QTest::newRow("an hour and 5 s") << qint64(3'605'000) << QStringLiteral("Reject 0:5");
    }
    void showsTheTimeLeft()
    {
        QFETCH(qint64, leftMs);
        QFETCH(QString, shown);
        TestClock clock;
        int calls = 0;
        TimeoutTimerLabel label(
            QStringLiteral("Reject"), clock.now().addMSecs(leftMs), std::nullopt, [&] { ++calls; });
        label.show();
        QCOMPARE(label.text(), shown);
        QVERIFY(label.isTicking());
        QCOMPARE(calls, 0);
    }

    void countsDownEverySecondAndCallsBackOnceAfterTheDeadline()
    {
        TestClock clock;
        int calls = 0;
        // The half second keeps each tick away from the deadline itself. With a tick of one
        // second, 2500, 1500 and 500 ms are left in turn, shown as 2, 1 and 0; the third tick is
        // 500 ms late and ends the count.
        TimeoutTimerLabel label(
            QStringLiteral("Reject"), clock.now().addMSecs(2'500), std::nullopt, [&] { ++calls; });
        label.show();
        QCOMPARE(label.text(), QStringLiteral("Reject 0:2"));
        clock.advance(TimeoutTimerLabel::tickPeriod());
        QCOMPARE(label.text(), QStringLiteral("Reject 0:1"));
        clock.advance(TimeoutTimerLabel::tickPeriod());
        QCOMPARE(label.text(), QStringLiteral("Reject 0:0"));
        QCOMPARE(calls, 0);
        clock.advance(TimeoutTimerLabel::tickPeriod());
        QCOMPARE(label.text(), QStringLiteral("Reject"));
        QCOMPARE(calls, 1);
        QVERIFY(!label.isTicking());
        // Ten more periods would reveal a timer that kept running after the callback.
        clock.advance(10 * TimeoutTimerLabel::tickPeriod());
        QCOMPARE(calls, 1);
    }

    void aPassedDeadlineCallsBackAtOnceAndStartsNoTick()
    {
        TestClock clock;
        int calls = 0;
        TimeoutTimerLabel label(
            QStringLiteral("Cancel"), clock.now().addSecs(-3), std::nullopt, [&] { ++calls; });
        label.show();
        // No clock step comes before this check, so the call has to happen while the label is
        // built or shown.
        QCOMPARE(calls, 1);
        QVERIFY(!label.isTicking());
        QCOMPARE(label.text(), QStringLiteral("Cancel"));
        clock.advance(5s);
        QCOMPARE(calls, 1);
    }

    void withoutADeadlineOnlyTheCaptionShowsAndNothingIsCalled()
    {
        TestClock clock;
        int calls = 0;
        TimeoutTimerLabel label(QStringLiteral("Waiting"), std::nullopt, std::nullopt, [&] { ++calls; });
        label.show();
        QCOMPARE(label.text(), QStringLiteral("Waiting"));
        QVERIFY(!label.isTicking());
        clock.advance(1h);
        QCOMPARE(calls, 0);
        QVERIFY(!label.timeLeft().has_value());
    }

    void aRemovedLabelNeverCallsBack()
    {
        TestClock clock;
        int calls = 0;
        auto label = std::make_unique<TimeoutTimerLabel>(
            QStringLiteral("Reject"), clock.now().addSecs(2), std::nullopt, [&] { ++calls; });
        label->show();
        clock.advance(1s);
        // The label goes with one second still left; the advance below passes its deadline with
        // nothing there to call back.
        label.reset();
        clock.advance(5s);
        QCOMPARE(calls, 0);
    }

    void theCallbackMayRemoveTheLabel()
    {
        TestClock clock;
        int calls = 0;
        // A QPointer turns null when its object is deleted, so the test can see the removal
        // without touching freed memory. The callback captures it by reference because it is
        // assigned only after the constructor returns.
        QPointer<TimeoutTimerLabel> label;
        label = new TimeoutTimerLabel(QStringLiteral("Reject"), clock.now().addMSecs(500), std::nullopt, [&] {
            ++calls;
            delete label.data();
        });
        label->show();
        // The label is deleted inside its own tick, so its code must not use its members once the
        // callback returns.
        clock.advance(TimeoutTimerLabel::tickPeriod());
        QVERIFY(label.isNull());
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TimeoutTimerLabelTest)
#include "tst_timeout_timer_label.moc"
