#pragma once
// The game's shared modules, one instance each, built in dependency order on one engine and
// handed to every scene. Building does no work beyond creating initial state: start-up runs the
// loads (config, scoring records, unlock record) in its own order.

#include <string>

#include "core/ColorUtils.h"
#include "engine/Engine.h"
#include "game/progress/CompletionUtils.h"
#include "game/progress/GameConfigUtils.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"
#include "game/progress/SavedFiles.h"
#include "game/progress/UnlockedLevelChecker.h"

namespace veltis::game {

// The build settings the shared modules need (read from the settings resource by start-up).
struct GameSettings {
    std::string leaderboardId;
};

class Game {
  public:
    Game(engine::Engine& engine, GameSettings settings, DiagnosticLog log = stderrLog());
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Members are built in this order; each may use the ones above it.
    engine::Engine& engine;
    const GameSettings settings;
    const ColorUtils colors;
    const SavedFiles savedFiles;

    GameConfigUtils config;
    GameNavigator navigator;
    GameScoring scoring;
    UnlockedLevelChecker unlockedLevels;
    CompletionUtils completion;

    // ---- toolkit modules --------------------------------------------------------------------
    // Added here when the toolkit is merged, in this order (BackNavigationUtils reads the
    // navigator's tutorial flag, so it comes after the progress modules):
    //   TextHelper texts{engine};
    //   ErrorManager errors{...};
    //   SoundDispatcher sounds{engine};
    //   SoundUtils music{...};
    //   TimerManager timers; TransitionManager transitions{engine};
    //   InternetConnectionUtils internet{engine, ...};
    //   BackNavigationUtils backNavigation{engine, texts, [this] { return navigator.isModeTutorial; }};
    // ---- end of toolkit modules ---------------------------------------------------------------
};

}  // namespace veltis::game
