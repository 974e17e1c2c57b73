/*
 * Starts, pauses and resumes the music channel and records each of these in a small JSON file. The
 * stored word is read back to decide whether the tune starts, so a pause outlives the run. Reading
 * and writing share one check, which moves an unusable file out of the way first.
 */
#include "game/toolkit/SoundUtils.h"

#include <cstdio>

namespace veltis::game {

void SoundUtils::playBgSound() {
    audio_.setVolume(MUSIC_VOLUME, MUSIC_CHANNEL);
    // The handle is kept after the first load, so later starts reuse it; a failed load leaves it
    // empty and the next start tries again.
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
    // Without a handle there is nothing to continue; playBgSound stores the state itself, hence
    // the early return.
    if (!music_) {
        playBgSound();
        return;
    }
    audio_.resume(MUSIC_CHANNEL);
    storeState(STATE_PLAYING);
}

namespace {

bool isState(const nlohmann::json& table) {
    return table.is_array() && !table.empty() && table[0].is_string();
}

}  // namespace

bool SoundUtils::isBgSoundPlaying() const {
    auto stored = store_.load(STATE_FILE);
    // JSON of the wrong shape, such as [] or {}, joins the unreadable case, so the branch below
    // handles both.
    if (stored.status == engine::JsonStore::Status::Read && !isState(stored.table)) {
        stored = {engine::JsonStore::Status::Unreadable, nullptr, "it does not start with a text"};
    }
    if (stored.status == engine::JsonStore::Status::Unreadable) {
        // Kept for the player to look at; the next change writes a fresh file.
        const auto aside = store_.setAside(STATE_FILE);
        std::fprintf(stderr, "%s\n",
                     engine::JsonStore::setAsideNote(STATE_FILE, stored.fault, aside).c_str());
    }
    // The shape check above makes table[0] safe to compare here; a stored word other than
    // "playing" counts as stopped.
    return stored.status != engine::JsonStore::Status::Read || stored.table[0] == STATE_PLAYING;
}

void SoundUtils::shouldPlayBgSound() {
    if (isBgSoundPlaying()) {
        playBgSound();
    }
}

void SoundUtils::storeState(const char* state) {
    isBgSoundPlaying();  // sets a damaged file aside before it is overwritten
    if (!store_.saveTable(nlohmann::json::array({state}), STATE_FILE)) {
        std::fprintf(stderr, "\"%s\" could not be written\n", STATE_FILE);
    }
}

}  // namespace veltis::game
