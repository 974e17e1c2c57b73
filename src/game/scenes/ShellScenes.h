#pragma once
// The screens around the packs: the start-up splash, the home screen, settings and credits,
// registered under their scene names. The Game they are given outlives every scene.

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/Game.h"

namespace veltis::game {

// Registers "splash", "GameHome", "GameSetting" and "Credit".
void registerShellScenes(Game& game);

namespace shell {

// The space kept free under the bottom row of controls.
inline constexpr double BOTTOM_MARGIN = 50;

inline constexpr engine::Color WHITE{1, 1, 1};
inline constexpr engine::Color BLACK{0, 0, 0};

inline constexpr const char* BACK_ICON = "assets/icons/veltis-icon-back.png";

// The back icon centred at the foot of the screen, on a white area larger than the icon so that
// it is easy to hit.
void addBackControl(engine::Engine& engine, engine::Group& parent, std::function<void()> onTap);

// Each screen drops the one it replaced, so only the current scene stays in memory.
void removePreviousScene(engine::SceneManager& scenes, const std::string& self);

engine::SceneOptions fadeOf(double ms, engine::SceneParams params = {});
engine::SceneOptions noEffect(engine::SceneParams params = {});

}  // namespace shell
}  // namespace veltis::game
