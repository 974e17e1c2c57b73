#include "game/Scenes.h"

#include "game/scenes/ScreenRegistration.h"
#include "game/scenes/play/proto.h"

namespace veltis::game {

void registerScenes(engine::Engine& engine, Game& game) {
    (void)engine;
    registerSelectionScenes(game);
    registerLevelEndScenes(game);
    registerPlayScene(game);
}

}  // namespace veltis::game
