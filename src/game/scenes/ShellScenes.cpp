/*
 * Registers factories for the shell screens and supplies what they share: dropping the previous
 * scene, the back control and the transition options. Each factory keeps a reference to the Game
 * and builds its screen when called.
 */
#include "game/scenes/ShellScenes.h"

#include <memory>

#include "game/scenes/Credit.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/GameSetting.h"
#include "game/scenes/PlayerStatistics.h"
#include "game/scenes/ProgressScreen.h"
#include "game/scenes/splash.h"

namespace veltis::game {

void registerShellScenes(Game& game) {
    auto& scenes = game.engine.scenes();
    scenes.registerScene(splash::NAME, [&game] { return std::make_shared<splash>(game); });
    scenes.registerScene(GameHome::NAME, [&game] { return std::make_shared<GameHome>(game); });
    scenes.registerScene(GameSetting::NAME, [&game] { return std::make_shared<GameSetting>(game); });
    scenes.registerScene(ProgressScreen::NAME, [&game] { return std::make_shared<ProgressScreen>(game); });
    scenes.registerScene(Credit::NAME, [&game] { return std::make_shared<Credit>(game); });
    scenes.registerScene(PlayerStatistics::NAME,
                         [&game] { return std::make_shared<PlayerStatistics>(game); });
}

namespace shell {

// Does nothing without a previous scene, when that scene is no longer loaded, or when it has the
// caller's own name, since removing that would take away the screen being shown.
void removePreviousScene(engine::SceneManager& scenes, const std::string& self) {
    const std::string previous = scenes.previousSceneName();
    if (!previous.empty() && previous != self && scenes.scene(previous)) {
        scenes.removeScene(previous);
    }
}

void addBackControl(engine::Engine& engine, engine::Group& parent, std::function<void()> onTap) {
    const double x = 0.5 * engine.contentWidth();
    const double bottom = engine.contentHeight() - BOTTOM_MARGIN;
    // With a content height of 480, bottom is 430: the area reaches from 381.9 to 455.9 and the
    // icon from 402.25 to 420.75 + 18.5 = 439.25. The icon is added later and so lies on top.
    auto area = engine.newRect(&parent, x, bottom - 11.1, 148, 74);
    area->fill = WHITE;
    area->addTapListener([onTap = std::move(onTap)](const engine::TapEvent&) {
        onTap();
        return true;
    });
    auto icon = engine.newImage(&parent, BACK_ICON, 37, 37);
    icon->x = x;
    icon->y = bottom - 9.25;
    // The focus ring is drawn for the icon, but choosing it taps the area, which holds the
    // listener.
    engine.focus().add(icon, engine::FocusOptions::tapping(area));
}

engine::SceneOptions fadeOf(double ms, engine::SceneParams params) {
    return {engine::SceneEffect::Fade, ms, std::move(params)};
}

engine::SceneOptions noEffect(engine::SceneParams params) {
    return {engine::SceneEffect::None, 0, std::move(params)};
}

}  // namespace shell
}  // namespace veltis::game
