#pragma once
// Puts the screens around the board into the engine's scene manager under their scene names.

#include "game/Game.h"
#include "game/scenes/GameStats.h"

namespace veltis::game {

// "PackSelection" and "LevelSelection2".
void registerSelectionScenes(Game& game);
// "GameStats", "GameOverLayer" and "HintLayer", the overlays the play scene opens.
void registerLevelEndScenes(Game& game, WinScreenSettings settings);

}  // namespace veltis::game
