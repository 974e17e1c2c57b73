#pragma once
// Questions about the player's progress asked by the win screen and the achievement rules. No
// state of its own: every answer comes from the scoring records and the navigator's current
// pack and level.

#include "engine/Engine.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"

namespace veltis::game {

class CompletionUtils {
  public:
    static constexpr int TUTORIAL_LEVEL_COUNT = 7;

    CompletionUtils(const engine::Engine& engine, const GameNavigator& navigator, const GameScoring& scoring);

    // The win screen's two checks for the current level; the time check needs the moves check.
    bool shouldDisplayStarGoodForMove(int moves) const;
    bool shouldDisplayStarGoodForTime(int moves, double elapsedMs) const;
    // The records in "scoring", read from the file each time (the records in memory when the
    // file cannot be read).
    int getNumberOfLevelDone() const;
    // Each holds only while the current pack is the one asked about.
    bool haveFinishedTutorial() const;
    bool haveFinishedInitialPack() const;
    bool haveFinishedBeginnerPack() const;
    bool haveFinishedMediumPack() const;
    bool haveFinishedHardPack() const;

  private:
    // Levels 1 to count (all when count is absent) of the current pack, if it is packName.
    bool hasCompleted(const char* packName, std::optional<std::size_t> count) const;

    const engine::Engine& engine_;
    const GameNavigator& navigator_;
    const GameScoring& scoring_;
};

}  // namespace veltis::game
