#pragma once
// A fresh Game on the headless engine for the screens around the board. The resource folder is
// the game's own assets, except for the scoring reference of data/packs: levels "r1".."r40" have
// a reference of 5 moves in 60000 ms; any other identifier has none. The play scene "proto" is the
// harness's stand-in with a board that takes taps and a leave action, as the real one has.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../PackFixtures.h"
#include "GameHarness.h"
#include "game/scenes/ScreenRegistration.h"

namespace veltis::game::testing {

inline nlohmann::json unlockValues(int initial, int beginner = 1, int medium = 1, int hard = 1,
                                   int expert = 1) {
    return {{"initialpack", initial},
            {"beginnerpack", beginner},
            {"mediumpack", medium},
            {"hardpack", hard},
            {"expertpack", expert}};
}

class ScreensTest : public ::testing::Test {
  protected:
    static constexpr const char* kQuilletLink = "https://store.example.com/quillet";

    explicit ScreensTest(engine::DeviceInfo device = {},
                         std::shared_ptr<const engine::FontMetrics> metrics = nullptr)
        : harness_(options(std::move(device), std::move(metrics)), VELTIS_TEST_DATA_DIR "/packs"),
          headless_(harness_.headless()) {}

    // Writes the saved files, then builds the Game and runs the start-up steps the screens need.
    void start(const nlohmann::json& scoring = nlohmann::json::array(),
               const nlohmann::json& unlock = unlockValues(1)) {
        writeDocument("scoring", scoring.dump());
        writeDocument("topunlocklevel", unlock.dump());
        GameSettings settings = GameHarness::offlineSettings();
        settings.storeLinkQuillet = kQuilletLink;
        game_ = &harness_.makeGame(settings);
        game_->texts.init();
        game_->sounds.init();
        game_->scoring.init();
        game_->backNavigation.detectKeyBackPress();
        registerSelectionScenes(*game_);
        registerLevelEndScenes(*game_, winSettings());
        auto& scenes = engine().scenes();
        // The play scene as far as the overlays see it.
        harness_.standIn("proto", {.catchesTaps = true, .leavesTo = "LevelSelection2"});
        scenes.registerScene("GameHome", [] { return std::make_shared<engine::Scene>(); });
    }

    // What the win screen is built with; tests change achievements_ before start().
    virtual WinScreenSettings winSettings() { return {kQuilletLink, achievements_}; }

    Game& game() { return *game_; }
    engine::Engine& engine() { return headless_.engine(); }
    engine::Headless& headless() { return headless_; }
    engine::SceneManager& scenes() { return engine().scenes(); }
    // Taps that reached the stand-in play scene's board, and the times it was left.
    int boardTaps() const { return harness_.tapsOn("proto"); }
    int leaves() const { return harness_.leavesFrom("proto"); }
    engine::RectPtr playBoard() { return harness_.tapArea("proto"); }
    double W() { return engine().contentWidth(); }
    double H() { return engine().contentHeight(); }

    void writeDocument(const std::string& name, const std::string& text) const {
        harness_.writeDocument(name, text);
    }

    // Makes the pack current at the given 1-based level.
    void playLevel(const std::shared_ptr<GamePack>& pack, int index) {
        game().navigator.currentPack = pack;
        game().navigator.currentLevel = pack->levels.at(static_cast<std::size_t>(index - 1));
        game().navigator.currentLevelIndex = index;
    }

    // Runs frames while today's daily level is being made (the generator works between frames).
    void waitForDailyLevel() {
        for (int i = 0; i < 2000 && game().daily.state() == DailyChallenge::State::Working; ++i) {
            headless_.advanceFrames(1);
        }
    }

    // Enters the stub play scene at once.
    void enterPlay() {
        scenes().gotoScene("proto");
        headless_.advance(100);
    }

    std::vector<std::string> playedFiles() { return headless_.audio().playedFiles(); }
    std::size_t countPlayed(const std::string& file) {
        const auto files = playedFiles();
        return static_cast<std::size_t>(
            std::count(files.begin(), files.end(), "assets/sounds/buttonsound/" + file));
    }
    const std::vector<std::string>& events() { return headless_.analytics().events(); }
    bool hasEvent(const std::string& name) {
        return std::find(events().begin(), events().end(), name) != events().end();
    }

    WinAchievements achievements_;

  private:
    static engine::HeadlessOptions options(engine::DeviceInfo device,
                                           std::shared_ptr<const engine::FontMetrics> metrics) {
        engine::HeadlessOptions options = GameHarness::shipped();
        options.device = std::move(device);
        options.fontMetrics = std::move(metrics);
        return options;
    }

    // The game's assets, with data/packs standing for the packs folder.
    GameHarness harness_;
    engine::Headless& headless_;
    Game* game_ = nullptr;
};

}  // namespace veltis::game::testing
