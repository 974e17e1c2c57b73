#include "game/Scenes.h"

#include "game/scenes/play/proto.h"

namespace veltis::game {

void registerScenes(engine::Engine& engine, Game& game) {
    (void)engine;
    registerPlayScene(game);
}

}  // namespace veltis::game
