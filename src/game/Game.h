#pragma once
// The game's shared modules, one instance each, built in dependency order on one engine and
// handed to every scene. Building does no work beyond creating initial state: start-up runs the
// loads (config, scoring records, unlock record) in its own order.

#include <string>

#include "core/ColorUtils.h"
#include "engine/Engine.h"
#include "game/GameSettings.h"
#include "game/progress/CompletionUtils.h"
#include "game/progress/DailyChallenge.h"
#include "game/progress/GameConfigUtils.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"
#include "game/progress/SavedFiles.h"
#include "game/progress/UnlockedLevelChecker.h"
#include "game/services/AchievementDispatcher.h"
#include "game/services/GameCenterManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/ParseManager.h"
#include "game/services/ProgressSync.h"
#include "game/services/VersionManager.h"
#include "game/services/ratingmanager.h"
#include "game/toolkit/BackNavigationUtils.h"
#include "game/toolkit/ErrorManager.h"
#include "game/toolkit/EventListenerUtils.h"
#include "game/toolkit/InternetConnectionUtils.h"
#include "game/toolkit/SoundDispatcher.h"
#include "game/toolkit/SoundUtils.h"
#include "game/toolkit/TextHelper.h"

namespace veltis::game {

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
    DailyChallenge daily;

    // ---- toolkit modules --------------------------------------------------------------------
    // Screen-wide services. The per-screen registries (TimerManager, TransitionManager) and the
    // swipe detectors belong to the screens that make them, not here.
    TextHelper texts;
    ErrorManager errors;
    SoundDispatcher sounds;
    SoundUtils music;
    EventListenerUtils listeners;
    InternetConnectionUtils internet;
    // Reads the navigator's tutorial flag when a key arrives.
    BackNavigationUtils backNavigation;
    // ---- end of toolkit modules ---------------------------------------------------------------

    // ---- online services and reminders ------------------------------------------------------
    GameCenterManager gameCenter;
    AchievementDispatcher achievements;
    ParseManager parse;
    NotificationManager notifications;
    ratingmanager rating;
    VersionManager version;
    ProgressSync progressSync;

  private:
    // The wall clock as the platform tells it, so tests run on virtual time.
    std::int64_t utcNowSeconds() const;
};

}  // namespace veltis::game
