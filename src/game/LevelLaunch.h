#pragma once
// Starting straight on one level, for play and for review: the catalogue is built and the
// navigator points at the level, as the level list would leave it.

#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"

namespace veltis::game {

// The switch's line in the program's usage.
inline constexpr const char* LEVEL_LAUNCH_USAGE =
    "  --play PACK LEVEL      start on level LEVEL (1, 2, ...) of the pack named PACK";

struct LevelLaunch {
    std::string packName;
    int levelIndex = 1;  // 1-based
};

// Takes "--play <pack name> <level>" out of args; an error text when the words are off.
std::optional<std::string> takeLevelLaunch(std::vector<std::string>& args,
                                           std::optional<LevelLaunch>& launch);

// Builds the catalogue and selects the level; an error text naming what was not found.
std::optional<std::string> selectLevel(Game& game, const LevelLaunch& launch);

}  // namespace veltis::game
