#pragma once
// The screens around the packs: the start-up splash, the home screen, settings and credits,
// registered under their scene names. They reach the online services through ShellServices, one
// instance of each for the whole process, owned by the caller and outliving every scene.

#include <string>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/services/AchievementDispatcher.h"
#include "game/services/GameCenterManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/ratingmanager.h"

namespace veltis::game {

struct ShellServices {
    GameCenterManager& gameCenter;
    AchievementDispatcher& achievements;
    NotificationManager& notifications;
    ratingmanager& rating;
};

// Registers "splash", "GameHome", "GameSetting" and "Credit".
void registerShellScenes(Game& game, ShellServices services);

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
