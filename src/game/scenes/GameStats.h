#pragma once
// The win screen: an overlay over the solved board with the moves and time of the solution,
// each checked against the level's reference, a cup, the banner of an achievement this win
// unlocked (or else the Quillet banner), and the controls menu, replay and next. A toggle fades
// the content away so that the solved board shows through. It only reads; it writes no file.
//
// Opened by the play scene with GameStats::Params: the solution's moves and time, and the actions
// that go on to the next level, replay and leave.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/OverlayBackNavigation.h"
#include "game/toolkit/EventListenerUtils.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

// What the win screen asks of the achievement dispatcher. Any part left empty reads as "no
// achievement to announce", so the Quillet banner shows.
struct WinAchievements {
    std::function<bool()> shouldDispatchLocalAchievement;
    // 1-based position in the achievement table of the last unlock requested.
    std::function<std::optional<int>()> unlockAchievementIndex;
    std::function<void()> resetAchievementIndex;
    // The title at a table position in the stored description list (AchievementDispatcher::titleAt).
    std::function<std::optional<std::string>(int position)> titleAt;
};

struct WinScreenSettings {
    std::string quilletLink;  // Quillet's store page
    WinAchievements achievements;
};

class GameStats : public engine::Scene {
  public:
    static constexpr const char* NAME = "GameStats";

    // What the play scene hands over. It travels as the opening's params, in the form
    // --scene and the tests also write.
    struct Params {
        int moves = 0;
        double elapsedtime = 0;  // ms, not rounded
        // A move was shown during the attempt.
        bool moveShown = false;
        std::function<void()> resumeFunction;   // the next level, started
        std::function<void()> refreshFunction;  // the same level again
        std::function<void()> quitFunction;     // off to the level selection

        engine::SceneParams toSceneParams() const;
        // A value absent or of another type reads as its default; an absent action does nothing.
        static Params from(const engine::SceneParams& params);
    };
    static constexpr const char* CUP_FILE = "assets/icons/veltis-icon-cup-winner.png";
    static constexpr const char* STAR_FILE = "assets/icons/veltis-icon-star-completed-game.png";
    static constexpr const char* CHECK_DONE_FILE = "assets/icons/veltis-icon-check-completed.png";
    static constexpr const char* CHECK_MISSED_FILE = "assets/icons/veltis-icon-check-not-completed.png";
    static constexpr const char* MENU_FILE = "assets/icons/veltis-icon-menu-level.png";
    static constexpr const char* REPLAY_FILE = "assets/icons/veltis-icon-refresh.png";
    static constexpr const char* NEXT_FILE = "assets/icons/veltis-icon-next.png";
    static constexpr const char* TOGGLE_FILE = "assets/icons/veltis-icon-hints-unlock.png";
    static constexpr const char* ACHIEVEMENT_ICON_FILE = "assets/icons/icon-achievement-googleservices.png";
    static constexpr const char* QUILLET_PICTURE = "assets/ui/menus/quillet.png";
    // The level list's outlined star, beside the line that says a move was shown.
    static constexpr const char* MEDAL_SOLVED_FILE = "assets/icons/veltis-icon-star-not-completed-game.png";
    // Shown when the stored descriptions have no entry at the unlocked position.
    static constexpr const char* GENERIC_ACHIEVEMENT_KEY = "ACHIEVEMENT UNLOCKED";

    GameStats(Game& game, WinScreenSettings settings);

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // The two lines as shown, e.g. "2 MOVES" and "1 MN 1 SECOND".
    static std::string movesText(const TextDictionary& texts, int moves);
    static std::string timeText(const TextDictionary& texts, double elapsedMs);
    // Upper case for the Latin letters of both languages; other characters stay as they are.
    static std::string toUpper(const std::string& text);
    // "Streak: 4 days", "Streak: 1 day".
    static std::string streakText(const TextHelper& texts, int days);

    // Where the game service's popups go while the screen shows: clear of its texts.
    static double popupCentreY(double contentHeight);

    bool isToggleOn() const { return toggleOn_; }
    // What the content toggle fades: everything but the four controls, all inside content().
    const std::vector<engine::DisplayObjectPtr>& toggledElements() const { return toggled_; }
    const engine::GroupPtr& content() const { return content_; }
    // The daily level's subtitle with the streak, and the line saying that a move was shown; null
    // when absent.
    const engine::TextPtr& streakLine() const { return streakLine_; }
    const engine::TextPtr& moveShownLine() const { return moveShownLine_; }

  private:
    void build(const engine::SceneEvent& event);
    void buildTitles();
    void buildStars();
    void buildLines(int moves, double elapsedMs);
    void buildNotes(bool moveShown);
    // The level's session keeps a streak of days: the subtitle shows it.
    bool keepsStreak() const;
    void buildControls();
    void buildCup();
    void buildAchievementBanner();
    void buildQuilletBanner();
    void buildToggle();
    bool isLastLevelOfPack() const;

    void onToggle();
    void onMenu();
    void onReplay();
    void onNext();
    void onBack();
    void cleanUp();

    Game& game_;
    WinScreenSettings settings_;
    EventListenerUtils listeners_;
    TransitionManager transitions_;
    TimerManager timers_;
    OverlayBackNavigation back_;
    Params params_;
    engine::GroupPtr content_;
    std::vector<engine::DisplayObjectPtr> toggled_;
    engine::TransitionHandle toggleFade_;
    bool toggleOn_ = false;
    engine::TextPtr streakLine_;
    engine::TextPtr moveShownLine_;
};

}  // namespace veltis::game
