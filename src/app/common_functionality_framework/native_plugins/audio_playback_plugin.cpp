/*
 * Forwards both calls to the static functions of AppSoundController, so the plugin itself keeps no
 * player and no state.
 */
#include "common_functionality_framework/native_plugins/audio_playback_plugin.h"

#include "logic/app_sound_controller.h"

QCoro::Task<void> AudioPlaybackPlugin::playAsset(QString path)
{
    co_await AppSoundController::appPlayAssetSound(std::move(path));
}

bool AudioPlaybackPlugin::hasAudioOutput() const
{
    return AppSoundController::hasAudioOutput();
}
