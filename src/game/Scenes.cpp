/*
 * Gathers the registration of all scene groups in one call; the factory for MoreGameScene is
 * written out here and captures game by reference, so game must outlive the engine's use of that
 * factory.
 */
#include "game/Scenes.h"

#include <memory>

#include "game/scenes/MoreGameScene.h"
#include "game/scenes/ScreenRegistration.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/play/proto.h"
#include "game/scenes/tutorial/TutorialScenes.h"

namespace veltis::game {

void registerScenes(engine::Engine& engine, Game& game) {
    registerShellScenes(game);
    engine.scenes().registerScene(MoreGameScene::NAME,
                                  [&game] { return std::make_shared<MoreGameScene>(game); });
    registerSelectionScenes(game);
    registerLevelEndScenes(game);
    registerPlayScene(game);
    registerTutorialScenes(engine, game);
}

}  // namespace veltis::game
