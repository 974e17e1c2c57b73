#pragma once
// Puts the screens around the board into the engine's scene manager under their scene names.

#include "game/Game.h"
#include "game/scenes/GameStats.h"
#include "game/services/AchievementDispatcher.h"

namespace veltis::game {

// "PackSelection" and "LevelSelection2".
void registerSelectionScenes(Game& game);
// "GameStats", "GameOverLayer" and "HintLayer", the overlays the play scene opens. The win screen
// takes Quillet's store page from the game's settings and announces the game's achievements.
void registerLevelEndScenes(Game& game);
void registerLevelEndScenes(Game& game, WinScreenSettings settings);

// The win screen's settings: Quillet's store page from the game's settings and, when there is
// a dispatcher, its achievement state (it must outlive the scenes). Without one the win screen
// always shows the Quillet banner.
WinScreenSettings winScreenSettings(const Game& game, AchievementDispatcher* achievements);

}  // namespace veltis::game
