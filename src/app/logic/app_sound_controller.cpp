#include "logic/app_sound_controller.h"

#include "logic/awaitable_result.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorofuture.h>

using namespace std::chrono_literals;

namespace {
struct SharedPlayer
{
    QPointer<QMediaPlayer> player;
    QPointer<QAudioOutput> output;
};

SharedPlayer &shared()
{
    static SharedPlayer s;
    return s;
}

void reportSoundError(const QString &message)
{
    ErrorEvent event;
    event.type = QStringLiteral("SoundError");
    event.message = message;
    ErrorTracking::captureEvent(std::move(event));
}

// Before the first use of Qt Multimedia.
void chooseMediaBackend()
{
#ifdef Q_OS_LINUX
    // Qt 6.4's GStreamer backend crashes while making a player when the
    // GStreamer plugins are missing; the FFmpeg backend comes with Qt's own
    // package. An explicit choice in the environment still wins.
    static const bool chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        }
        return true;
    }();
    Q_UNUSED(chosen);
#endif
}

QMediaPlayer *player()
{
    auto &s = shared();
    if (!s.player) {
        s.player = new QMediaPlayer();
        s.output = new QAudioOutput(s.player);
        s.player->setAudioOutput(s.output);
    }
    return s.player;
}

// How a start ended: empty text when playing, else what went wrong.
struct StartOutcome
{
    bool released = false;
    QString error;
};
} // namespace

QUrl AppSoundController::assetUrl(const QString &path)
{
    QString clean = path;
    while (clean.startsWith(QLatin1Char('/'))) {
        clean.remove(0, 1);
    }
    return QUrl(QStringLiteral("qrc:/assets/") + clean);
}

bool AppSoundController::hasPlayer()
{
    return !shared().player.isNull();
}

bool AppSoundController::hasAudioOutput()
{
    chooseMediaBackend();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool AppSoundController::isPlaying()
{
    const auto &s = shared();
    return s.player && s.player->playbackState() == QMediaPlayer::PlayingState;
}

QCoro::Task<void> AppSoundController::appPlayAssetSound(QString path)
{
    try {
        const QUrl url = assetUrl(path);
        if (!QFile::exists(QLatin1Char(':') + url.path())) {
            reportSoundError(QStringLiteral("The sound %1 is not among the program's assets").arg(path));
            co_return;
        }
        // Without an output device Qt 6.4's FFmpeg backend can crash on its
        // render thread, so nothing is played then.
        if (!hasAudioOutput()) {
            reportSoundError(
                QStringLiteral("The sound %1 could not be played: no audio output device").arg(path));
            co_return;
        }
        QMediaPlayer *p = player();
        p->stop();
        p->setSource(url);

        // The watcher dies with the player (dispose() while starting), which
        // drops the last hold on the result and completes it as released.
        auto *watcher = new QObject(p);
        const QPointer<QObject> watcherGuard(watcher);
        QFuture<StartOutcome> outcome;
        {
            AwaitableResult<StartOutcome> started(StartOutcome {true, {}});
            QObject::connect(p, &QMediaPlayer::playbackStateChanged, watcher,
                [started](QMediaPlayer::PlaybackState state) {
                    if (state == QMediaPlayer::PlayingState) {
                        started.complete({});
                    }
                });
            QObject::connect(p, &QMediaPlayer::errorOccurred, watcher,
                [started](QMediaPlayer::Error, const QString &text) {
                    started.complete({false, text.isEmpty() ? QStringLiteral("playback error") : text});
                });
            auto *limit = new QTimer(watcher);
            limit->setSingleShot(true);
            QObject::connect(limit, &QTimer::timeout, watcher, [started] {
                started.complete({false, QStringLiteral("playback did not start in time")});
            });
            limit->start(NamedPeriods::get(QStringLiteral("soundStartTimeout"), 5s));

            outcome = started.future();
            p->play();
            if (p->playbackState() == QMediaPlayer::PlayingState) {
                started.complete({});
            } else if (p->error() != QMediaPlayer::NoError) {
                started.complete({false, p->errorString()});
            }
        }
        const StartOutcome result = co_await outcome;
        delete watcherGuard.data();
        if (!result.released && !result.error.isEmpty()) {
            reportSoundError(QStringLiteral("The sound %1 could not be played: %2").arg(path, result.error));
        }
    } catch (const std::exception &e) {
        reportSoundError(
            QStringLiteral("The sound %1 could not be played: %2").arg(path, QString::fromUtf8(e.what())));
    } catch (...) {
        reportSoundError(QStringLiteral("The sound %1 could not be played").arg(path));
    }
}

QCoro::Task<void> AppSoundController::dispose()
{
    auto &s = shared();
    if (QMediaPlayer *p = s.player) {
        p->stop();
        // Deleted here, on its own thread: the release is complete on return.
        delete p;
    }
    s.player.clear();
    s.output.clear();
    co_return;
}
