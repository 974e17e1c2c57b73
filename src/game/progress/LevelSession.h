#pragma once
// How the level in hand is played, by where it came from: a level of a pack, a guided tutorial
// level, or the daily level. The play scene and the screens around it ask the session instead
// of asking which mode is on, so a new kind of level is one more session, not new checks.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/GameLevel.h"
#include "engine/io/JsonStore.h"

namespace veltis::game {

class DailyChallenge;
class GameNavigator;
class GameScoring;

class LevelSession {
  public:
    // The tutorial guides levels 1 to this one of the initial pack.
    static constexpr int LAST_GUIDED_LEVEL = 7;

    virtual ~LevelSession() = default;

    // The session of the navigator's level in hand: the daily level's when its pack is the
    // daily one, the tutorial's while the tutorial runs, otherwise a pack level's.
    static const LevelSession& of(const GameNavigator& navigator);
    // Taking a level in the tutorial, and leaving it (a level picked elsewhere, or the win
    // screen after the last guided level).
    static void startTutorial(GameNavigator& navigator);
    static void endTutorial(GameNavigator& navigator);

    // Where the back key leads from the level, and whether leaving it leaves the tutorial (the
    // question asked first says so).
    virtual const char* backScene() const = 0;
    virtual bool leavesTutorial() const { return false; }
    // Where the menu button and the win screen's menu lead.
    virtual const char* listScene() const;

    // Whether the buttons show at all: the tutorial's first levels keep the screen to the board.
    virtual bool showsButtons(const GameNavigator&) const { return true; }
    // Whether moves left, level number and star show on a level the tutorial guides.
    virtual bool showsHudOnGuidedLevel() const { return true; }
    // Whether previous and next show (each then only when its level is open).
    virtual bool showsSkipButtons() const { return true; }
    // The level's line over the board: its number, and after it the pack's size.
    virtual std::pair<std::string, std::string> levelNumber(const GameNavigator& navigator,
                                                            const DailyChallenge& daily) const;

    // Whether an attempt ends when the moves run out.
    virtual bool movesRunOut() const { return true; }
    // Whether solving a level opens the next one (a level of its own is always open).
    virtual bool opensLevels() const { return true; }
    // Whether a won level goes on to the tutorial's next step instead of the win screen.
    virtual bool goesOnAfterWin(const GameNavigator&) const { return false; }
    // Records the win: the level's result, and whatever else this kind of level keeps.
    virtual void recordWin(GameScoring& scoring, DailyChallenge& daily, const GameLevel& level, int moves,
                           double elapsedMs, bool moveShown) const;
    // Whether a win keeps a streak of days, shown on the win screen.
    virtual bool keepsStreak() const { return false; }

    // The level's stored solution; nothing when unknown.
    virtual std::optional<std::vector<Move>> storedSolution(const engine::JsonStore& store,
                                                            const DailyChallenge& daily,
                                                            const GameLevel& level) const;
};

}  // namespace veltis::game
