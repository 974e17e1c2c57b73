/*
 * Turns sound keys into effects played on free audio channels. init builds the map from the
 * key-to-file table, marks the disabled effects and loads the rest. dispatchSoundWithKey then
 * looks a key up and hands the audio service to the effect found, which picks its own channel.
 * init has to come first, since a dispatch before it stops the game.
 */
#include "game/toolkit/SoundDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/FatalError.h"
#include "game/toolkit/SoundUtils.h"

namespace veltis::game {

namespace {

// Several keys share one file, yet each key gets its own entry and its own load call. A key passed
// to dispatchSoundWithKey must have a row here.
const std::pair<const char*, const char*> kEffectFiles[] = {
    {SoundDispatcher::SOUND_WRONG_CLICK, "clickwrong.wav"},
    {SoundDispatcher::SOUND_HOME_PLAY, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_SETTING, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_GAMECENTER, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_MOREGAME, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_CREDITS, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_MUSIC, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_SETTING_RESETCONFIG, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_SETTING_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_LEVEL, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_SWIPE, "whip.wav"},
    {SoundDispatcher::SOUND_PROTO_PAUSE, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_PROTO_SKIP, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HINT_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_STATE_NEXT, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_STATE_REFRESH, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_STATE_QUIT, "cancel-003.wav"},
    {SoundDispatcher::SOUND_CREDITS_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_GAME_RUBIC_CUB, "rubiccube.wav"},
    {SoundDispatcher::SOUND_PINS, "successlow.wav"},
    {SoundDispatcher::SOUND_WIN, "chime.wav"},
    {SoundDispatcher::SOUND_GAME_OVER, "chimeminor.wav"},
    {SoundDispatcher::SOUND_REFRESH_BUTTON, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_UNLOCK_ACHIEVEMENT, "171670__tarv__success-2.wav"},
    {SoundDispatcher::SOUND_GAME_WIN, "chime.wav"},
};

}  // namespace

void SoundClass::play(engine::Audio& audio) const {
    if (disable) {
        return;
    }
    // The search starts from channel 1. The music channel can be free too, for instance before the
    // tune has started, so a result of 30 is refused and the search repeated from 31.
    int channel = audio.findFreeChannel(1);
    if (channel == SoundUtils::MUSIC_CHANNEL) {
        channel = audio.findFreeChannel(SoundUtils::MUSIC_CHANNEL + 1);
    }
    if (channel == 0) {
        return;  // every channel busy: this effect is dropped
    }
    // The channel can differ from one play to the next, so the level and its cap are set again
    // each time, before the sound starts.
    audio.setVolume(SoundDispatcher::EFFECT_VOLUME, channel);
    audio.setMaxVolume(SoundDispatcher::EFFECT_VOLUME, channel);
    engine::PlayOptions options;
    options.channel = channel;
    audio.play(stream, options);
}

void SoundDispatcher::init() {
    // Clearing first lets init run again without keeping old entries.
    effects_.clear();
    for (const auto& [key, file] : kEffectFiles) {
        SoundClass effect;
        effect.title = std::string(SOUND_FOLDER) + file;
        // The list holds std::string, so find compares the text of the key and not the pointer.
        effect.disable = std::find(disabledKeys_.begin(), disabledKeys_.end(), key) != disabledKeys_.end();
        effects_[key] = std::move(effect);
    }
    for (auto& [key, effect] : effects_) {
        if (effect.disable) {
            continue;
        }
        effect.stream = audio_.loadSound(effect.title);
        // A failed load is reported but does not end the loop: the entry stays in the map with an
        // empty handle, so its key is still known to dispatchSoundWithKey.
        if (!effect.stream) {
            std::fprintf(stderr, "Sound effect \"%s\" (%s) could not be loaded\n", effect.title.c_str(),
                         key.c_str());
        }
    }
    isInitialised_ = true;
}

void SoundDispatcher::dispatchSoundWithKey(const std::string& key) {
    if (!isInitialised_) {
        stopGame("SoundDispatcher: sound \"" + key + "\" asked for before init");
    }
    const auto effect = effects_.find(key);
    if (effect == effects_.end()) {
        stopGame("SoundDispatcher: no sound effect has the key \"" + key + "\"");
    }
    effect->second.play(audio_);
}

}  // namespace veltis::game
