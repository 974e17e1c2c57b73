#pragma once
// Every scene of the game, registered by name with the engine's scene manager.

#include "engine/Engine.h"
#include "game/Game.h"

namespace veltis::game {

// The play scene, which `--play` enters directly.
inline constexpr const char* PLAY_SCENE = "proto";

void registerScenes(engine::Engine& engine, Game& game);

}  // namespace veltis::game
