/*
 * Checks the playing of a bundled sound: the asset itself, how failures are reported, and the life
 * of the player from the first play to dispose(). AppSoundController is used through static calls,
 * so its player carries over from one test to the next unless it is disposed of. Several tests
 * skip themselves where there is no audio output, and one runs only there. Errors are caught by a
 * ScopedRecordingSink, made before the call under test.
 */
#include "logic/app_sound_controller.h"
#include "support/recording_error_sink.h"
#include "support/wait_for.h"

#include <QFile>
#include <QMediaPlayer>
#include <QTest>

using namespace std::chrono_literals;

class SoundsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function, even a failed one, so the next starts without a
    // player. dispose() must therefore also complete when no player was made.
    void cleanup() { TestWait::waitFor(AppSoundController::dispose()); }

    void theNotificationSoundIsAnAsset()
    {
        // The URL's path is "/assets/...", and QFile opens a resource by the same path with a
        // colon in front.
        QFile file(
            QLatin1Char(':') + AppSoundController::assetUrl(AppSoundController::notificationSound()).path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Rules out an empty or cut-off asset, and keeps the reads of the first two bytes in
        // range.
        QVERIFY(bytes.size() > 2000);
        // An MPEG audio frame starts the file.
        QCOMPARE(static_cast<unsigned char>(bytes.at(0)), 0xFF);
        // The frame sync is eleven set bits: the whole first byte and the top three bits of the
        // second, which the mask 0xE0 picks out. A second byte of 0xFB passes, as 0xFB & 0xE0 is
        // 0xE0.
        QCOMPARE(static_cast<unsigned char>(bytes.at(1)) & 0xE0, 0xE0);
        QCOMPARE(AppSoundController::assetUrl(QStringLiteral("sounds/notification.mp3")),
            QUrl(QStringLiteral("qrc:/assets/sounds/notification.mp3")));
    }

    void aMissingSoundIsReportedOnce()
    {
        ScopedRecordingSink sink;
        TestWait::waitFor(AppSoundController::appPlayAssetSound(QStringLiteral("sounds/none.mp3")), 5s);
        // The task completes normally although the sound is missing: the failure goes to the sink,
        // and waitFor() sees no exception.
        QCOMPARE(sink->events().size(), 1);
        QVERIFY(sink->events().first().message.contains(QStringLiteral("sounds/none.mp3")));
        QVERIFY(!AppSoundController::hasPlayer());
    }

    void withoutAnAudioOutputPlayingIsReportedOnce()
    {
        if (AppSoundController::hasAudioOutput()) {
            QSKIP("this machine has an audio output");
        }
        ScopedRecordingSink sink;
        TestWait::waitFor(
            AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()), 10s);
        QCOMPARE(sink->events().size(), 1);
        QVERIFY(sink->events().first().message.contains(QStringLiteral("no audio output device")));
        QVERIFY(!AppSoundController::hasPlayer());
    }

    void playingStartsOrIsReported()
    {
        if (!AppSoundController::hasAudioOutput()) {
            QSKIP("this machine has no audio output");
        }
        ScopedRecordingSink sink;
        TestWait::waitFor(
            AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()), 10s);
        // Checked before the two outcomes are told apart, because the player must exist in both,
        // unlike after a missing asset.
        QVERIFY(AppSoundController::hasPlayer());
        // Either it plays on completion, or the reason it cannot was reported once.
        if (sink->events().isEmpty()) {
            QVERIFY(AppSoundController::isPlaying());
        } else {
            QCOMPARE(sink->events().size(), 1);
            QVERIFY(sink->events().first().message.contains(QStringLiteral("could not be played")));
        }
    }

    void disposeMakesTheNextPlayUseANewPlayer()
    {
        if (!AppSoundController::hasAudioOutput()) {
            QSKIP("this machine has no audio output");
        }
        TestWait::waitFor(
            AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()), 10s);
        // Shows that there was a player, so that its absence after dispose() means something.
        QVERIFY(AppSoundController::hasPlayer());
        TestWait::waitFor(AppSoundController::dispose());
        QVERIFY(!AppSoundController::hasPlayer());
        TestWait::waitFor(
            AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()), 10s);
        QVERIFY(AppSoundController::hasPlayer());
    }

    void disposeWhileStartingEndsTheWaitQuietly()
    {
        if (!AppSoundController::hasAudioOutput()) {
            QSKIP("this machine has no audio output");
        }
        ScopedRecordingSink sink;
        bool done = false;
        auto play = [&]() -> QCoro::Task<void> {
            co_await AppSoundController::appPlayAssetSound(AppSoundController::notificationSound());
            done = true;
        };
        // A QCoro task runs at once up to its first suspension, so playing is already under way
        // when dispose() is called. The lambda and the flag are locals used by the coroutine,
        // hence the wait for done before the test ends.
        auto running = play();
        TestWait::waitFor(AppSoundController::dispose());
        QVERIFY(TestWait::waitUntil([&] { return done; }, 5s));
        QVERIFY(!AppSoundController::hasPlayer());
        // Stopping on purpose is not an error, so nothing may be reported.
        QVERIFY(sink->events().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SoundsTest)
#include "tst_sounds.moc"
