/*
 * Wires the shared modules together on one engine. Modules get references to the ones built before
 * them, and small lambdas where they need a value at the time of the call, such as the clock, a
 * text or the tutorial state. The constructor body then ties the end of a progress sync back to
 * the records and to a one-time alert.
 */
#include "game/Game.h"

#include "game/progress/LevelSession.h"

namespace veltis::game {

// The parameter settings is moved into the member of the same name, so the later initializers must
// write this->settings: the bare name would read the emptied parameter. The lambdas capture this,
// so the object must stay where it was built.
Game::Game(engine::Engine& engine, GameSettings settings, DiagnosticLog log)
    : engine(engine),
      settings(std::move(settings)),
      savedFiles(engine, std::move(log)),
      config(savedFiles),
      navigator(engine.files().directories().resource),
      scoring(engine, savedFiles, navigator, this->settings.leaderboardId),
      unlockedLevels(savedFiles, navigator, scoring),
      completion(engine, navigator, scoring),
      daily(engine, savedFiles, [this] { return utcNowSeconds(); }),
      texts(engine),
      errors(texts, engine.alerts()),
      sounds(engine.audio()),
      music(engine.audio(), engine.store()),
      internet(engine.http(), this->settings.connectivityProbeUrl),
      backNavigation(engine, texts, [this] { return LevelSession::of(navigator).leavesTutorial(); }),
      gameCenter{},
      achievements(engine.gameService(), engine.files(), gameCenter, this->settings.achievementIds,
                   AchievementProgress{[this] { return completion.haveFinishedTutorial(); },
                                       [this] { return completion.getNumberOfLevelDone(); },
                                       [this] { return completion.haveFinishedInitialPack(); },
                                       [this] { return completion.haveFinishedBeginnerPack(); },
                                       [this] { return completion.haveFinishedMediumPack(); },
                                       [this] { return completion.haveFinishedHardPack(); }},
                   [this] { return internet.isWorking(); }),
      parse(
          engine.http(), engine.files(),
          ParseSettings{this->settings.parseBaseUrl, this->settings.parseApplicationId,
                        this->settings.parseRestKey},
          [this] { return texts.isEnlish(); }, [this] { return utcNowSeconds(); }),
      notifications(
          engine.notifications(), [this](const std::string& key) { return texts.getText(key); },
          [this] { return utcNowSeconds(); }),
      rating(
          engine.files(), engine.alerts(), engine.platform(),
          [this](const std::string& key) { return texts.getText(key); }, this->settings.storeLinkVeltis),
      version(engine.files(), [this] { scoring.init(); }),
      progressSync(
          engine.http(), engine.timers(), engine.files(), savedFiles,
          ParseSettings{this->settings.parseBaseUrl, this->settings.parseApplicationId,
                        this->settings.parseRestKey},
          [this] { return utcNowSeconds(); }, [this](const std::string& line) { savedFiles.log(line); }) {
    // Another device's progress merged into the files: the owners that keep a copy read them again.
    progressSync.onMerged = [this] {
        scoring.reloadRecords();
        daily.reloadRecords();
    };
    // A browser that may erase its storage would take the account's id with it: a recovery code
    // is the way back, said once, when there is progress to lose (not over a first start).
    progressSync.onSyncEnd = [this](bool saved) {
        // The tests run left to right, so the platform is asked about its storage only after a
        // saved sync, with level records present and no earlier suggestion.
        if (saved && !scoring.levels().empty() && !progressSync.isRecoverySuggested() &&
            this->engine.platform().isStoragePersistent() == false) {
            // Marked before the alert opens, not on its answer, so a sync that ends while it is
            // still showing does not raise a second one.
            progressSync.markRecoverySuggested();
            this->engine.alerts().show(texts.getText("progress.title"), texts.getText("progress.suggest"),
                                       {texts.getText("progress.ok")}, [](const engine::AlertAnswer&) {});
        }
    };
}

// The daily challenge, parse, notifications and progressSync all take their time from here through
// lambdas, so they share one clock.
std::int64_t Game::utcNowSeconds() const {
    return engine.platform().utcNowSeconds();
}

}  // namespace veltis::game
