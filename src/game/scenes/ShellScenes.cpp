#include "game/scenes/ShellScenes.h"

#include <memory>

#include "game/scenes/Credit.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/GameSetting.h"
#include "game/scenes/splash.h"

namespace veltis::game {

void registerShellScenes(Game& game) {
    auto& scenes = game.engine.scenes();
    scenes.registerScene(splash::NAME, [&game] { return std::make_shared<splash>(game); });
    scenes.registerScene(GameHome::NAME, [&game] { return std::make_shared<GameHome>(game); });
    scenes.registerScene(GameSetting::NAME, [&game] { return std::make_shared<GameSetting>(game); });
    scenes.registerScene(Credit::NAME, [&game] { return std::make_shared<Credit>(game); });
}

namespace shell {

void removePreviousScene(engine::SceneManager& scenes, const std::string& self) {
    const std::string previous = scenes.previousSceneName();
    if (!previous.empty() && previous != self && scenes.scene(previous)) {
        scenes.removeScene(previous);
    }
}

engine::SceneOptions fadeOf(double ms, engine::SceneParams params) {
    return {engine::SceneEffect::Fade, ms, std::move(params)};
}

engine::SceneOptions noEffect(engine::SceneParams params) {
    return {engine::SceneEffect::None, 0, std::move(params)};
}

}  // namespace shell
}  // namespace veltis::game
