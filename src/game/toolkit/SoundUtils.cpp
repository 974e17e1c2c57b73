/*
 * Plays the tune on its reserved channel and records every start, resume and pause in the store,
 * so that shouldPlayBgSound in a later run can follow the last choice. The stream is opened on the
 * first play and its handle kept for later ones.
 */
#include "game/toolkit/SoundUtils.h"

#include <cstdio>

namespace veltis::game {

void SoundUtils::playBgSound() {
    audio_.setVolume(MUSIC_VOLUME, MUSIC_CHANNEL);
    // A failed open leaves the handle empty, so the next call tries again.
    if (!music_) {
        music_ = audio_.loadStream(MUSIC_FILE);
        if (!music_) {
            std::fprintf(stderr, "Music \"%s\" could not be opened\n", MUSIC_FILE);
        }
    }
    engine::PlayOptions options;
    options.channel = MUSIC_CHANNEL;
    options.loops = -1;
    options.fadeInMs = FADE_IN_MS;
    audio_.play(music_, options);
    storeState(STATE_PLAYING);
}

void SoundUtils::pauseBgSound() {
    audio_.pause(MUSIC_CHANNEL);
    storeState(STATE_STOP);
}

void SoundUtils::resumeBgSound() {
    if (!music_) {
        playBgSound();
        return;
    }
    audio_.resume(MUSIC_CHANNEL);
    storeState(STATE_PLAYING);
}

bool SoundUtils::isBgSoundPlaying() const {
    const auto stored = store_.loadTable(STATE_FILE);
    // The order matters: element 0 may be read only once the value is known to be a non-empty
    // array.
    if (!stored || !stored->is_array() || stored->empty() || !(*stored)[0].is_string()) {
        return true;
    }
    return (*stored)[0].get<std::string>() == STATE_PLAYING;
}

void SoundUtils::shouldPlayBgSound() {
    if (isBgSoundPlaying()) {
        playBgSound();
    }
}

void SoundUtils::storeState(const char* state) {
    if (!store_.saveTable(nlohmann::json::array({state}), STATE_FILE)) {
        std::fprintf(stderr, "\"%s\" could not be written\n", STATE_FILE);
    }
}

}  // namespace veltis::game
