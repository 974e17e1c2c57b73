#include "game/Game.h"

namespace veltis::game {

Game::Game(engine::Engine& engine, GameSettings settings, DiagnosticLog log)
    : engine(engine),
      settings(std::move(settings)),
      savedFiles(engine, std::move(log)),
      config(savedFiles),
      navigator(engine.files().directories().resource),
      scoring(engine, savedFiles, navigator, this->settings.leaderboardId),
      unlockedLevels(engine.files().directories().resource, savedFiles, navigator, scoring),
      completion(engine, navigator, scoring),
      texts(engine),
      errors(texts, engine.alerts()),
      sounds(engine.audio()),
      music(engine.audio(), engine.store()),
      internet(engine.http(), this->settings.connectivityProbeUrl),
      backNavigation(engine, texts, [this] { return navigator.isModeTutorial; }) {}

}  // namespace veltis::game
