#pragma once
// A fresh Game on the headless engine with the shipped texts and pictures, a small initial pack
// of eight levels (identifiers 101..108) and the tutorial scenes. The screens the tutorial hands
// over to (the play scene, home, settings, splash) are stand-ins that note each entry with the
// navigator's state at that moment, and drop the scene before them as the real ones do.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/scenes/tutorial/TutorialPage.h"
#include "game/scenes/tutorial/TutorialScenes.h"

namespace veltis::game::testing {

struct Entry {
    std::string scene;
    nlohmann::json params;
    double atMs = 0;
    std::optional<int> levelIndex;
    nlohmann::json levelID;
    std::string packName;
    bool isModeTutorial = false;
    std::optional<std::string> playMode;
};

class TutorialTest : public ::testing::Test {
  protected:
    static constexpr int kPackSize = 8;

    // A 640 x 960 screen shows a 320 x 480 content area.
    explicit TutorialTest(int pixelWidth = 640, int pixelHeight = 960)
        : headless_(options(pixelWidth, pixelHeight)),
          game_(headless_.engine(), settings(), [](const std::string&) {}) {
        game_.texts.init();
        game_.errors.init();
        game_.backNavigation.detectKeyBackPress();
        std::vector<std::shared_ptr<GameLevel>> levels;
        for (int i = 1; i <= kPackSize; ++i) {
            auto level = std::make_shared<GameLevel>();
            level->levelID = 100 + i;
            levels.push_back(level);
        }
        game_.navigator.packList = {
            std::make_shared<GamePack>(GamePack::create("Beginner Pack", "beginner.txt", {})),
            std::make_shared<GamePack>(GamePack::create(GameNavigator::INITIAL_PACK, "initial.txt", levels))};
        registerTutorialScenes(engine(), game_);
        for (const char* name : {"splash", "GameHome", "GameSetting", "proto", "LevelSelection2"}) {
            engine().scenes().registerScene(name, [this] { return std::make_shared<StandIn>(*this); });
        }
    }

    engine::Headless& h() { return headless_; }
    engine::Engine& engine() { return headless_.engine(); }
    Game& game() { return game_; }
    std::string current() { return engine().scenes().currentSceneName(); }
    const std::vector<Entry>& entries() const { return entries_; }
    int entriesOf(const std::string& scene) const {
        int n = 0;
        for (const auto& e : entries_) {
            n += e.scene == scene ? 1 : 0;
        }
        return n;
    }

    // The way in from the first run: the splash selects the starter pack and goes to the intro.
    void enterFromSplash() {
        engine().scenes().gotoScene("splash");
        h().advanceFrames(1);
        game_.navigator.selectStarterPack();
        goToIntro(false);
    }
    // The way in from the settings screen.
    void enterFromSettings() {
        engine().scenes().gotoScene("GameSetting");
        h().advanceFrames(1);
        game_.navigator.selectStarterPack();
        goToIntro(true);
    }
    void goToIntro(bool shouldGotoSetting) {
        engine::SceneOptions options;
        options.params.data["shouldGotoSetting"] = shouldGotoSetting;
        engine().scenes().gotoScene("GameTutorialIntro", std::move(options));
        h().advanceFrames(1);
    }
    // What the play scene does when a guided level 1, 2 or 3 is solved: advance the level and
    // show the page with a fade.
    void solveGuidedLevel(const std::string& page) {
        game_.navigator.nextLevel();
        engine::SceneOptions options;
        options.effect = engine::SceneEffect::Fade;
        options.time = 400;
        options.params.data["shouldGotoSetting"] = false;
        engine().scenes().gotoScene(page, std::move(options));
        h().advance(500);
    }
    // A touch anywhere, seen at the next frame.
    void touchScreen() {
        h().touch(engine::TouchPhase::Began, 160, 240);
        h().touch(engine::TouchPhase::Ended, 160, 240);
        h().advanceFrames(1);
    }
    std::shared_ptr<TutorialPage> page(const std::string& name) {
        return std::dynamic_pointer_cast<TutorialPage>(engine().scenes().scene(name));
    }
    engine::GroupPtr content() {
        const auto found = headless_.findNamed(TutorialPage::CONTENT_NAME);
        return found.empty() ? nullptr : std::dynamic_pointer_cast<engine::Group>(found.back());
    }
    void pressBack() {
        h().pressKey("back");
        h().advanceFrames(1);
    }

  private:
    class StandIn : public engine::Scene {
      public:
        explicit StandIn(TutorialTest& test) : test_(test) {}
        void show(engine::ScenePhase phase, const engine::SceneEvent& event) override {
            if (phase != engine::ScenePhase::Did) {
                return;
            }
            GameNavigator& nav = test_.game_.navigator;
            Entry e;
            e.scene = sceneName();
            e.params = event.params.data;
            e.atMs = test_.engine().systemTimeMs();
            e.levelIndex = nav.currentLevelIndex;
            e.levelID = nav.currentLevel && nav.currentLevel->levelID ? *nav.currentLevel->levelID : nullptr;
            e.packName = nav.currentPack ? nav.currentPack->packName : "";
            e.isModeTutorial = nav.isModeTutorial;
            e.playMode = nav.playMode;
            test_.entries_.push_back(e);
            auto& scenes = test_.engine().scenes();
            const std::string previous = scenes.previousSceneName();
            if (!previous.empty() && previous != sceneName()) {
                scenes.removeScene(previous);
            }
            if (sceneName() != "splash") {
                test_.game_.backNavigation.ignoreBackPress(false);
            }
        }

      private:
        TutorialTest& test_;
    };

    static engine::HeadlessOptions options(int pixelWidth, int pixelHeight) {
        engine::HeadlessOptions o;
        o.device.pixelWidth = pixelWidth;
        o.device.pixelHeight = pixelHeight;
        o.resourceDir = std::string(VELTIS_ASSETS_DIR) + "/..";
        return o;
    }
    static GameSettings settings() { return GameSettings{"VELTIS-LDB-TEST001", "http://127.0.0.1:9/"}; }

    engine::Headless headless_;
    Game game_;
    std::vector<Entry> entries_;
};

}  // namespace veltis::game::testing
