#pragma once
// The hub: the title and the play button that leads to the packs, the game service's
// leaderboards and achievements, the music switch, credits, more games and settings. Built anew
// on every entry. Each visit counts for the rating prompt and signs in to the game service in
// the background; the very first visit asks about reminders first.

#include <string>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/ShellScenes.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class GameHome : public engine::Scene {
  public:
    static constexpr const char* NAME = "GameHome";
    static constexpr const char* TITLE_FILE = "assets/icons/veltis-icon-title.png";
    static constexpr const char* PLAY_FILE = "assets/icons/icon-start.png";
    static constexpr const char* SETTINGS_FILE = "assets/icons/icon-settings.png";
    static constexpr const char* LEADERBOARD_FILE = "assets/icons/veltis-icon-google-leaderboard.png";
    static constexpr const char* ACHIEVEMENT_FILE = "assets/icons/veltis-icon-google-achievement.png";
    static constexpr const char* MUSIC_ON_FILE = "assets/icons/veltis-icon-sound-on.png";
    static constexpr const char* MUSIC_OFF_FILE = "assets/icons/veltis-icon-sound-off.png";
    static constexpr const char* CREDITS_FILE = "assets/icons/veltis-icon-credits.png";
    static constexpr const char* MOREGAMES_FILE = "assets/icons/veltis-icon-moregames.png";
    // Two icon widths left of the music switch, on the same row: nothing else moves for it.
    static constexpr const char* STATISTICS_FILE = "assets/icons/veltis-icon-statistics.png";
    static constexpr double TITLE_FADE_MS = 1200;
    static constexpr double MUSIC_REARM_MS = 1000;

    explicit GameHome(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // Usable without the screen. The silent sign-in does nothing while signed in.
    static void silentSignIn(Game& game);
    static void initCallback(Game& game, bool isError);
    // The one-time reminder question; its answer is saved and then signs in silently.
    static void showNotificationAlert(Game& game);

    bool isPlayButtonArmed() const { return isPlayArmed_; }

  private:
    struct MusicIcon {
        engine::ImagePtr image;
        bool isAvailable = true;
    };
    enum class GameServiceView { Leaderboards, Achievements };

    void build();
    void clearView();
    engine::ImagePtr addIcon(const char* file, double width, double height, double x, double y);
    engine::RectPtr addTapArea(double width, double height, double x, double y);
    void armPlayButton();

    // Every control that leaves the screen goes through here: one scene change per visit.
    bool beginLeaving();
    void didTapPlay();
    void didTapSettings();
    void didTapCredits();
    void didTapMoreGames();
    void didTapStatistics();
    void didTapGameService(GameServiceView view);
    void didTapMusic(MusicIcon& icon, MusicIcon& partner, bool isOnIcon);

    Game& game_;
    TimerManager timers_;
    TransitionManager transitions_;
    engine::ImagePtr title_, playButton_;
    MusicIcon musicOn_, musicOff_;
    bool isPlayArmed_ = false;
    bool isLeaving_ = false;
};

}  // namespace veltis::game
