#pragma once
// A fresh Game on the headless engine for the screens around the board. The resource folder is
// the game's own assets, except for the scoring reference of data/packs: levels "r1".."r40" have
// a reference of 5 moves in 60000 ms; any other identifier has none. A stub play scene "proto"
// counts the actions the overlays hand back and installs a leave action as the real one does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../PackFixtures.h"
#include "engine/headless/Headless.h"
#include "engine/headless/TempDir.h"
#include "game/Game.h"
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

// The play scene as far as the overlays see it.
class StubPlay : public engine::Scene {
  public:
    explicit StubPlay(Game& game) : game_(game) {}

    void create(const engine::SceneEvent&) override {
        auto& e = game_.engine;
        board = e.newRect(&view(), e.contentWidth() / 2, e.contentHeight() / 2, e.contentWidth(),
                          e.contentHeight());
        board->addTapListener([this](const engine::TapEvent&) {
            ++boardTaps;
            return true;
        });
    }
    void show(engine::ScenePhase phase, const engine::SceneEvent&) override {
        if (phase == engine::ScenePhase::Will) {
            game_.backNavigation.callCleanBeforeRemove = [this] {
                ++leaves;
                game_.engine.scenes().gotoScene("LevelSelection2");
            };
        }
    }

    int boardTaps = 0;
    int leaves = 0;
    engine::RectPtr board;

  private:
    Game& game_;
};

class ScreensTest : public ::testing::Test {
  protected:
    static constexpr const char* kQuilletLink = "https://store.example.com/quillet";

    explicit ScreensTest(engine::DeviceInfo device = {},
                         std::shared_ptr<const engine::FontMetrics> metrics = nullptr)
        : headless_(options(std::move(device), std::move(metrics))) {}

    // Writes the saved files, then builds the Game and runs the start-up steps the screens need.
    void start(const nlohmann::json& scoring = nlohmann::json::array(),
               const nlohmann::json& unlock = unlockValues(1)) {
        writeDocument("scoring", scoring.dump());
        writeDocument("topunlocklevel", unlock.dump());
        GameSettings settings{"VELTIS-LDB-TEST001", "http://127.0.0.1:9/"};
        settings.storeLinkQuillet = kQuilletLink;
        game_ = std::make_unique<Game>(engine(), settings, [](const std::string&) {});
        game_->texts.init();
        game_->sounds.init();
        game_->scoring.init();
        game_->backNavigation.detectKeyBackPress();
        registerSelectionScenes(*game_);
        registerLevelEndScenes(*game_, winSettings());
        auto& scenes = engine().scenes();
        scenes.registerScene("proto", [this] {
            auto play = std::make_shared<StubPlay>(*game_);
            play_ = play;
            return play;
        });
        scenes.registerScene("GameHome", [] { return std::make_shared<engine::Scene>(); });
    }

    // What the win screen is built with; tests change achievements_ before start().
    virtual WinScreenSettings winSettings() { return {kQuilletLink, achievements_}; }

    Game& game() { return *game_; }
    engine::Engine& engine() { return headless_.engine(); }
    engine::Headless& headless() { return headless_; }
    engine::SceneManager& scenes() { return engine().scenes(); }
    std::shared_ptr<StubPlay> play() const { return play_.lock(); }
    double W() { return engine().contentWidth(); }
    double H() { return engine().contentHeight(); }

    void writeDocument(const std::string& name, const std::string& text) const {
        std::ofstream(headless_.documentsDir() / name, std::ios::binary) << text;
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
    // The game's assets, with data/packs standing for the packs folder.
    engine::HeadlessOptions options(engine::DeviceInfo device,
                                    std::shared_ptr<const engine::FontMetrics> metrics) {
        const std::filesystem::path assets = VELTIS_ASSETS_DIR;
        const auto root = resources_.path() / "assets";
        std::filesystem::create_directories(root);
        for (const auto& entry : std::filesystem::directory_iterator(assets)) {
            if (entry.is_directory() && entry.path().filename() != "packs") {
                std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
            }
        }
        std::filesystem::create_directory_symlink(std::filesystem::path(VELTIS_TEST_DATA_DIR) / "packs",
                                                  root / "packs");
        engine::HeadlessOptions options;
        options.resourceDir = resources_.path();
        options.device = std::move(device);
        options.fontMetrics = std::move(metrics);
        return options;
    }

    engine::TempDir resources_;
    engine::Headless headless_;
    std::unique_ptr<Game> game_;
    std::weak_ptr<StubPlay> play_;
};

}  // namespace veltis::game::testing
