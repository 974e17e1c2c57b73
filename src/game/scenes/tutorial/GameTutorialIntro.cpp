/*
 * Acts only in the Did phase and hands shouldGotoSetting on to TutorialLayer1, with false when the
 * event carries no such value.
 */
#include "game/scenes/tutorial/GameTutorialIntro.h"

namespace veltis::game {

void GameTutorialIntro::show(engine::ScenePhase phase, const engine::SceneEvent& event) {
    if (phase != engine::ScenePhase::Did) {
        return;
    }
    auto& scenes = game_.engine.scenes();
    const std::string previous = scenes.previousSceneName();
    // There may be no previous scene, and this scene must not remove itself.
    if (!previous.empty() && previous != sceneName()) {
        scenes.removeScene(previous);
    }
    game_.internet.updateInternetStatus();
    engine::SceneOptions options;
    options.effect = engine::SceneEffect::None;
    options.params.data["shouldGotoSetting"] = event.params.data.value("shouldGotoSetting", false);
    scenes.gotoScene("TutorialLayer1", std::move(options));
}

}  // namespace veltis::game
