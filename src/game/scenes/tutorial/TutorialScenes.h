#pragma once
// Registers the tutorial's scenes by name: GameTutorialIntro and TutorialLayer1 to
// TutorialLayer6. The guided levels run on the play scene "proto", registered elsewhere.

#include "engine/Engine.h"
#include "game/Game.h"

namespace veltis::game {

void registerTutorialScenes(engine::Engine& engine, Game& game);

}  // namespace veltis::game
