#pragma once
// A Game on the headless engine, as the game's tests build it: the resources (shipped, a test
// folder, or shipped with the packs swapped), the settings presets, a recording stand-in for each
// screen a test leaves out, the saved files, and the shipped solutions.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/headless/Headless.h"
#include "engine/headless/TempDir.h"
#include "game/Game.h"
#include "game/StartUp.h"

namespace veltis::game::testing {

// One entrance into a stand-in screen.
struct Visit {
    std::string scene;
    engine::SceneParams params;
    double willMs = 0;  // show(Will): the change began
    double didMs = 0;   // show(Did): the change ended (later by the fade's length)
    bool arrived = false;
    // The navigator's level as the screen was reached.
    std::optional<int> levelIndex;
    nlohmann::json levelID;
    std::string packName;
    bool isModeTutorial = false;
    std::optional<std::string> playMode;
};

// What a stand-in does besides noting its visits, as the real screen it replaces would.
struct StandIn {
    // Noted only once the change has ended, not as it begins.
    bool notesOnArrival = false;
    // Shown as an overlay, the back key closes it.
    bool closesAsOverlay = false;
    // Arrived, it drops the screen before it and takes the back key again.
    bool dropsPrevious = false;
    bool releasesBackKey = false;
    // A screen-sized rectangle that takes the taps reaching it, as the board does.
    bool catchesTaps = false;
    // Shown, the back key's leave action goes to this screen, as the play scene's does.
    std::string leavesTo = {};
};

class GameHarness {
  public:
    static constexpr const char* kLeaderboard = "VELTIS-LDB-TEST001";
    static constexpr const char* kProbe = "http://127.0.0.1:9/";
    static constexpr const char* kAnalyticsKey = "VELTISTESTKEY0000001";

    // The shipped resources; a folder holding "assets".
    static engine::HeadlessOptions shipped();
    static engine::HeadlessOptions folder(const std::filesystem::path& root);

    // A leaderboard and a probe that answers nothing; with the services: an analytics key, the
    // achievement identifiers and the store links as well.
    static GameSettings offlineSettings();
    static GameSettings serviceSettings();
    static std::vector<std::string> achievementIds();

    // The shipped levels' stored solutions in their text form, by level id, as SolutionsFile
    // reads them.
    static std::map<std::string, std::string> shippedSolutions();

    // The engine only; makeGame() builds the game on it. With packsDir, the resources are the
    // shipped ones with that folder as the packs folder (its pack files and "scoringref").
    explicit GameHarness(engine::HeadlessOptions options = shipped(),
                         const std::optional<std::filesystem::path>& packsDir = std::nullopt);
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;
    ~GameHarness();

    // Builds the Game (again, as at the next start of the application), its diagnostics noted.
    Game& makeGame(GameSettings settings = offlineSettings());
    // The settings file the program ships with, as App reads it.
    GameSettings shippedSettings();
    // What App builds, in App's order: the game on the settings file the program ships with,
    // every scene, and the start-up, which the caller runs.
    StartUp& buildWholeGame();
    Game& game() { return *game_; }
    bool hasGame() const { return game_ != nullptr; }
    engine::Headless& headless() { return *headless_; }
    engine::Engine& engine() { return headless_->engine(); }
    // Scenes hold the game and the game holds the engine: every live scene goes before the game.
    void removeScenes();

    void standIn(const std::string& name, StandIn behaviour = {});
    const std::vector<Visit>& visits() const { return visits_; }
    void clearVisits() { visits_.clear(); }
    // The last visit of the screen, or null.
    const Visit* lastVisitOf(const std::string& scene) const;
    int timesVisited(const std::string& scene) const;

    // The taps that reached the stand-in's rectangle, the times its leave action ran, and the
    // rectangle itself while the stand-in is live (else null).
    int tapsOn(const std::string& scene) const;
    int leavesFrom(const std::string& scene) const;
    engine::RectPtr tapArea(const std::string& scene);

    // How often the sound of the key has played.
    int timesPlayed(const std::string& soundKey);
    const std::vector<std::string>& diagnostics() const { return diagnostics_; }

    std::filesystem::path document(const std::string& name) const;
    void writeDocument(const std::string& name, const std::string& text) const;
    std::string readDocument(const std::string& name) const;

  private:
    class Recorder;

    std::optional<engine::TempDir> resources_;
    std::unique_ptr<engine::Headless> headless_;
    std::vector<std::string> diagnostics_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<StartUp> startUp_;
    std::vector<Visit> visits_;
    std::map<std::string, int> taps_;
    std::map<std::string, int> leaves_;
};

}  // namespace veltis::game::testing
