#pragma once
// A fresh Game on the headless engine with the shipped resources (or a folder of data/), and
// the harness's stand-ins for the screens the shell hands over to.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/scenes/ShellScenes.h"

namespace veltis::game::testing {

inline engine::HeadlessOptions shellOptions(const std::string& language, const std::string& resources) {
    engine::HeadlessOptions options = resources.empty()
                                          ? GameHarness::shipped()
                                          : GameHarness::folder(VELTIS_TEST_DATA_DIR "/" + resources);
    options.device.language = language;
    return options;
}

inline GameSettings testSettings() {
    return GameHarness::serviceSettings();
}

// The stubbed screens the shell hands over to.
inline const char* const kStubScenes[] = {"GameTutorialIntro", "PackSelection", "MoreGameScene", "Start"};

class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(const std::string& language = "en", const std::string& resources = "",
                       GameSettings settings = testSettings())
        : harness(shellOptions(language, resources)),
          h(harness.headless()),
          e(h.engine()),
          game(harness.makeGame(std::move(settings))) {}

    void SetUp() override {
        game.texts.init();
        game.errors.init();
        game.backNavigation.detectKeyBackPress();
        for (const char* name : kStubScenes) {
            stub(name);
        }
        registerShellScenes(game);
    }

    void stub(const std::string& name) { harness.standIn(name); }

    // Start-up's part that the shell screens rely on: the config record and the sound table.
    void startUp(std::optional<nlohmann::json> config) {
        if (config) {
            ASSERT_TRUE(e.store().saveTable(*config, GameConfigUtils::CONFIG_FILE));
        }
        game.config.init();
        game.sounds.init();
    }

    // What a player who has already answered the reminder question has on file.
    static nlohmann::json returningConfig() {
        return {
            {"isSoundOn", true}, {"isFirstTime", false}, {"isNotifFirstTime", false}, {"inNotifOn", true}};
    }

    // Enters a shell screen from the stub "Start" with no effect, as after a change that ended.
    void enterFromStart(const std::string& name) {
        e.scenes().gotoScene("Start");
        h.advanceFrames(1);
        e.scenes().gotoScene(name);
        h.advanceFrames(1);
    }

    std::string soundFile(const std::string& key) const { return game.sounds.effects().at(key).title; }
    int timesPlayed(const std::string& key) { return harness.timesPlayed(key); }

    std::optional<nlohmann::json> configOnFile() { return h.loadDocument(GameConfigUtils::CONFIG_FILE); }

    std::vector<engine::AlertRecord> alertsTitled(const std::string& title) {
        std::vector<engine::AlertRecord> found;
        for (const auto& alert : h.alerts().shown()) {
            if (alert.title == title) {
                found.push_back(alert);
            }
        }
        return found;
    }

    const Visit* lastVisitOf(const std::string& scene) const { return harness.lastVisitOf(scene); }

    GameHarness harness;
    engine::Headless& h;
    engine::Engine& e;
    Game& game;
    const std::vector<std::string>& diagnostics = harness.diagnostics();
    const std::vector<Visit>& visits = harness.visits();
};

}  // namespace veltis::game::testing
