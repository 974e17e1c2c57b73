#pragma once
// The screens around the packs: the start-up splash, the home screen, settings and credits,
// registered under their scene names. The Game they are given outlives every scene.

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

// Each screen drops the one it replaced, so only the current scene stays in memory.
void removePreviousScene(engine::SceneManager& scenes, const std::string& self);

engine::SceneOptions fadeOf(double ms, engine::SceneParams params = {});
engine::SceneOptions noEffect(engine::SceneParams params = {});

}  // namespace shell
}  // namespace veltis::game
