#pragma once
// Short sound effects played by key. Every effect is loaded once at start-up and plays on
// whichever channel is free, so effects overlap freely; none ever takes the music channel.

#include <map>
#include <string>
#include <vector>

#include "engine/services/Audio.h"

namespace veltis::game {

struct SoundClass {
    std::string title;  // "assets/sounds/buttonsound/<file>"
    engine::SoundHandle stream;
    bool disable = false;

    void play(engine::Audio& audio) const;
};

class SoundDispatcher {
  public:
    static constexpr const char* SOUND_FOLDER = "assets/sounds/buttonsound/";

    static constexpr const char* SOUND_WRONG_CLICK = "sound_wrong_click";
    static constexpr const char* SOUND_HOME_PLAY = "sound_home_play";
    static constexpr const char* SOUND_HOME_SETTING = "sound_home_setting";
    static constexpr const char* SOUND_HOME_GAMECENTER = "sound_home_gamecenter";
    static constexpr const char* SOUND_HOME_MOREGAME = "sound_home_moregame";
    static constexpr const char* SOUND_HOME_CREDITS = "sound_home_credits";
    static constexpr const char* SOUND_HOME_MUSIC = "sound_home_music";
    static constexpr const char* SOUND_SETTING_RESETCONFIG = "sound_setting_resetconfig";
    static constexpr const char* SOUND_SETTING_BACK = "sound_setting_back";
    static constexpr const char* SOUND_LEVELSELECTION_LEVEL = "sound_levelselection_level";
    static constexpr const char* SOUND_LEVELSELECTION_BACK = "sound_levelselection_back";
    static constexpr const char* SOUND_LEVELSELECTION_SWIPE = "sound_levelselection_swipe";
    static constexpr const char* SOUND_PROTO_PAUSE = "sound_proto_pause";
    static constexpr const char* SOUND_PROTO_SKIP = "sound_proto_skip";
    static constexpr const char* SOUND_HINT_BACK = "sound_hint_back";
    static constexpr const char* SOUND_STATE_NEXT = "sound_state_next";
    static constexpr const char* SOUND_STATE_REFRESH = "sound_state_refresh";
    static constexpr const char* SOUND_STATE_QUIT = "sound_state_quit";
    static constexpr const char* SOUND_CREDITS_BACK = "sound_credits_back";
    static constexpr const char* SOUND_GAME_RUBIC_CUB = "sound_rubiccube";
    static constexpr const char* SOUND_PINS = "sound_pins";
    static constexpr const char* SOUND_WIN = "sound_win";
    static constexpr const char* SOUND_GAME_OVER = "sound_game_over";
    static constexpr const char* SOUND_REFRESH_BUTTON = "sound_refresh_button";
    static constexpr const char* SOUND_UNLOCK_ACHIEVEMENT = "sound_unlock_achievement";
    static constexpr const char* SOUND_GAME_WIN = "sound_game_win";

    // Effects play at this volume, capped there.
    static constexpr double EFFECT_VOLUME = 0.5;

    explicit SoundDispatcher(engine::Audio& audio) : audio_(audio) {}

    // Builds the effect table and loads every enabled effect.
    void init();
    // Stops the game when init has not run or the key is not in the table: both are
    // programming errors.
    void dispatchSoundWithKey(const std::string& key);

    bool isInitialised() const { return isInitialised_; }
    const std::map<std::string, SoundClass>& effects() const { return effects_; }

  private:
    engine::Audio& audio_;
    std::map<std::string, SoundClass> effects_;
    std::vector<std::string> disabledKeys_;  // none: every effect plays
    bool isInitialised_ = false;
};

}  // namespace veltis::game
