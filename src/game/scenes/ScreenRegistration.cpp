/*
 * Registers a factory per scene name, so a screen is built only when its factory runs. The
 * factories hold the Game by reference, and it must outlive them. The win screen alone also gets
 * settings: a store link and callbacks that reach the achievement dispatcher.
 */
#include "game/scenes/ScreenRegistration.h"

#include <memory>

#include "game/scenes/GameOverLayer.h"
#include "game/scenes/HintLayer.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"

namespace veltis::game {

void registerSelectionScenes(Game& game) {
    auto& scenes = game.engine.scenes();
    scenes.registerScene(PackSelection::NAME, [&game] { return std::make_shared<PackSelection>(game); });
    scenes.registerScene(LevelSelection2::NAME, [&game] { return std::make_shared<LevelSelection2>(game); });
}

void registerLevelEndScenes(Game& game) {
    registerLevelEndScenes(game, winScreenSettings(game, &game.achievements));
}

void registerLevelEndScenes(Game& game, WinScreenSettings settings) {
    auto& scenes = game.engine.scenes();
    // The settings are captured by value, so the caller's copy may go. The callbacks inside still
    // point to the one dispatcher.
    scenes.registerScene(GameStats::NAME,
                         [&game, settings] { return std::make_shared<GameStats>(game, settings); });
    scenes.registerScene(GameOverLayer::NAME, [&game] { return std::make_shared<GameOverLayer>(game); });
    scenes.registerScene(HintLayer::NAME, [&game] { return std::make_shared<HintLayer>(game); });
}

WinScreenSettings winScreenSettings(const Game& game, AchievementDispatcher* achievements) {
    WinScreenSettings settings;
    settings.quilletLink = game.settings.storeLinkQuillet;
    // Without a dispatcher the achievement callbacks are left as WinScreenSettings creates them,
    // and only the link is filled in.
    if (achievements == nullptr) {
        return settings;
    }
    auto& a = settings.achievements;
    a.shouldDispatchLocalAchievement = [achievements] {
        return achievements->shouldDispatchLocalAchievement();
    };
    // Reads the index at the time of the call, so an unlock after registration is seen.
    a.unlockAchievementIndex = [achievements] { return achievements->unlockAchievementIndex; };
    a.resetAchievementIndex = [achievements] { achievements->resetAchievementIndex(); };
    // The banner reads the list the dispatcher keeps, refreshed from the stored file.
    a.titleAt = [achievements](int position) {
        achievements->allAchievements = achievements->getAllAchievements();
        return achievements->titleAt(position);
    };
    return settings;
}

}  // namespace veltis::game
