#include "game/Scenes.h"

namespace veltis::game {

void registerScenes(engine::Engine& engine, Game& game) {
    (void)engine;
    (void)game;
}

}  // namespace veltis::game
