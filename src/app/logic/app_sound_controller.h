#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

// Plays the program's sounds on one shared player, made at the first play and
// kept until dispose(). A sound that cannot play is reported and otherwise
// ignored: nothing here fails its caller. Interface thread only.
class AppSoundController
{
public:
    // The sound of a new online order or kitchen ticket.
    static QString notificationSound() { return QStringLiteral("sounds/notification.mp3"); }
    // The resource address of an asset path such as "sounds/notification.mp3"
    // (the program's assets are resources under "/assets/").
    static QUrl assetUrl(const QString &path);

    // Starts playing the asset and completes once playback has started (or
    // failed and been reported).
    static QCoro::Task<void> appPlayAssetSound(QString path);
    // Releases the shared player; a later play makes a new one.
    static QCoro::Task<void> dispose();
    // The system offers a device to play on.
    static bool hasAudioOutput();
    static bool hasPlayer();
    static bool isPlaying();
};
