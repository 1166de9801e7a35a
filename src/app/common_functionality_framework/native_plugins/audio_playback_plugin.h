#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Sound playback, over the program's one shared player (QtMultimedia).
class AudioPlaybackPlugin : public NativePlugin
{
public:
    // Plays an asset such as "sounds/notification.mp3"; completes once it
    // started or failed (failures are reported, never thrown).
    QCoro::Task<void> playAsset(QString path);
    bool hasAudioOutput() const;
};
