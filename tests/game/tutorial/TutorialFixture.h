#pragma once
// A fresh Game on the headless engine with the shipped texts and pictures, a small initial pack
// of eight levels (identifiers 101..108) and the tutorial scenes. The screens the tutorial hands
// over to (the play scene, home, settings, splash) are the harness's stand-ins, noted once shown
// with the navigator's state at that moment; they drop the scene before them as the real ones do.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/scenes/tutorial/TutorialPage.h"
#include "game/scenes/tutorial/TutorialScenes.h"

namespace veltis::game::testing {

using Entry = Visit;

class TutorialTest : public ::testing::Test {
  protected:
    static constexpr int kPackSize = 8;

    // A 640 x 960 screen shows a 320 x 480 content area.
    explicit TutorialTest(int pixelWidth = 640, int pixelHeight = 960)
        : harness_(options(pixelWidth, pixelHeight)),
          headless_(harness_.headless()),
          game_(harness_.makeGame()) {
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
            const bool splash = std::string(name) == "splash";
            harness_.standIn(name,
                             {.notesOnArrival = true, .dropsPrevious = true, .releasesBackKey = !splash});
        }
    }

    engine::Headless& h() { return headless_; }
    engine::Engine& engine() { return headless_.engine(); }
    Game& game() { return game_; }
    std::string current() { return engine().scenes().currentSceneName(); }
    const std::vector<Entry>& entries() const { return harness_.visits(); }
    int entriesOf(const std::string& scene) const { return harness_.timesVisited(scene); }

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
    static engine::HeadlessOptions options(int pixelWidth, int pixelHeight) {
        engine::HeadlessOptions o = GameHarness::shipped();
        o.device.pixelWidth = pixelWidth;
        o.device.pixelHeight = pixelHeight;
        return o;
    }

    GameHarness harness_;
    engine::Headless& headless_;
    Game& game_;
};

}  // namespace veltis::game::testing
