#pragma once
// Starting straight on one level or one screen, for play and for review: the catalogue is built
// and the navigator points at the level, as the level list would leave it; a screen started on
// finds what the splash would have prepared.

#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"

namespace veltis::game {

// The switch's line in the program's usage.
inline constexpr const char* LEVEL_LAUNCH_USAGE =
    "  --play PACK LEVEL      start on level LEVEL (1, 2, ...) of the pack named PACK";
inline constexpr const char* SCENE_LAUNCH_USAGE =
    "  --scene NAME           start on the screen NAME after the start-up (e.g. PlayerStatistics)";

struct LevelLaunch {
    std::string packName;
    int levelIndex = 1;  // 1-based
};

// Takes "--play <pack name> <level>" out of args; an error text when the words are off.
std::optional<std::string> takeLevelLaunch(std::vector<std::string>& args,
                                           std::optional<LevelLaunch>& launch);

// Builds the catalogue and selects the level; an error text naming what was not found.
std::optional<std::string> selectLevel(Game& game, const LevelLaunch& launch);

// Takes "--scene <name>" out of args; an error text when the name is missing.
std::optional<std::string> takeSceneLaunch(std::vector<std::string>& args, std::optional<std::string>& scene);

// What the splash prepares before any screen: the sounds and the pack catalogue.
void prepareSceneLaunch(Game& game);

}  // namespace veltis::game
