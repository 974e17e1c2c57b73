#pragma once
// A fresh Game on the headless engine with the shipped resources (or a folder of data/), and
// stub scenes for the screens the shell hands over to: each stub remembers when it was shown and
// with which parameters.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/scenes/ShellScenes.h"

namespace veltis::game::testing {

struct Visit {
    std::string scene;
    nlohmann::json params;
    double willMs = 0;  // show(Will): the change began
    double didMs = 0;   // show(Did): the change ended (later by the fade's length)
};

class StubScene : public engine::Scene {
  public:
    StubScene(engine::Engine& e, std::string name, std::vector<Visit>& visits)
        : e_(e), name_(std::move(name)), visits_(visits) {}
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override {
        if (phase == engine::ScenePhase::Will) {
            visits_.push_back({name_, event.params.data, e_.systemTimeMs(), e_.systemTimeMs()});
        } else if (!visits_.empty()) {
            visits_.back().didMs = e_.systemTimeMs();
        }
    }

  private:
    engine::Engine& e_;
    std::string name_;
    std::vector<Visit>& visits_;
};

inline std::vector<std::string> achievementIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= AchievementDispatcher::ACHIEVEMENT_COUNT; ++i) {
        ids.push_back("VELTIS-ACH-TEST" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
    }
    return ids;
}

inline engine::HeadlessOptions shellOptions(const std::string& language, const std::string& resources) {
    engine::HeadlessOptions options;
    options.resourceDir = resources.empty() ? std::string(VELTIS_ASSETS_DIR "/..")
                                            : std::string(VELTIS_TEST_DATA_DIR) + "/" + resources;
    options.device.language = language;
    return options;
}

inline GameSettings testSettings() {
    GameSettings settings{"VELTIS-LDB-TEST001", "http://127.0.0.1:9/"};
    settings.analyticsKey = "VELTISTESTKEY0000001";
    settings.achievementIds = achievementIds();
    settings.storeLinkVeltis = "https://store.test/veltis";
    return settings;
}

// The stubbed screens the shell hands over to.
inline const char* const kStubScenes[] = {"GameTutorialIntro", "PackSelection", "MoreGameScene", "Start"};

class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(const std::string& language = "en", const std::string& resources = "",
                       GameSettings settings = testSettings())
        : h(shellOptions(language, resources)),
          e(h.engine()),
          game(e, std::move(settings), [this](const std::string& line) { diagnostics.push_back(line); }) {}

    void SetUp() override {
        game.texts.init();
        game.errors.init();
        game.backNavigation.detectKeyBackPress();
        for (const char* name : kStubScenes) {
            stub(name);
        }
        registerShellScenes(game);
    }

    void stub(const std::string& name) {
        e.scenes().registerScene(name, [this, name] { return std::make_shared<StubScene>(e, name, visits); });
    }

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

    int timesPlayed(const std::string& key) {
        int count = 0;
        for (const auto& file : h.audio().playedFiles()) {
            count += file == soundFile(key) ? 1 : 0;
        }
        return count;
    }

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

    const Visit* lastVisitOf(const std::string& scene) const {
        for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
            if (it->scene == scene) {
                return &*it;
            }
        }
        return nullptr;
    }

    engine::Headless h;
    engine::Engine& e;
    std::vector<std::string> diagnostics;
    Game game;
    std::vector<Visit> visits;
};

}  // namespace veltis::game::testing
