#pragma once
// The background tune on its own channel, and the player's wish for it kept across runs in
// "backgroundsound" (["playing"] or ["stop"]; no readable file means playing).

#include "engine/io/JsonStore.h"
#include "engine/services/Audio.h"

namespace veltis::game {

class SoundUtils {
  public:
    static constexpr int MUSIC_CHANNEL = 30;
    static constexpr double MUSIC_VOLUME = 0.2;
    static constexpr double FADE_IN_MS = 5000;
    static constexpr const char* MUSIC_FILE = "assets/sounds/puzzle-1-a.mp3";
    static constexpr const char* STATE_FILE = "backgroundsound";
    static constexpr const char* STATE_PLAYING = "playing";
    static constexpr const char* STATE_STOP = "stop";

    SoundUtils(engine::Audio& audio, const engine::JsonStore& store) : audio_(audio), store_(store) {}

    // Starts the tune from the beginning with the fade-in.
    void playBgSound();
    void pauseBgSound();
    // Continues where it was paused, or starts it when it has not been opened in this run.
    void resumeBgSound();
    // The stored wish, not whether sound is coming out.
    bool isBgSoundPlaying() const;
    void shouldPlayBgSound();

  private:
    void storeState(const char* state);

    engine::Audio& audio_;
    const engine::JsonStore& store_;
    engine::SoundHandle music_;
};

}  // namespace veltis::game
