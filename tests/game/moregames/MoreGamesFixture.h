#pragma once
// A fresh Game on the headless engine with the shipped resources, the real more-games screen and
// stubs for the screens around it: "GameHome" remembers when it was shown, "Start" is where the
// tests come from. Banner lists are written as the cloud sync leaves them, with their pictures
// copied into the temporary caches directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/scenes/MoreGameScene.h"

namespace veltis::game::testing {

struct HomeVisit {
    double willMs = 0;
    double didMs = 0;
};

class HomeStub : public engine::Scene {
  public:
    HomeStub(engine::Engine& e, std::vector<HomeVisit>& visits) : e_(e), visits_(visits) {}
    void show(engine::ScenePhase phase, const engine::SceneEvent&) override {
        if (phase == engine::ScenePhase::Will) {
            visits_.push_back({e_.systemTimeMs(), e_.systemTimeMs()});
        } else if (!visits_.empty()) {
            visits_.back().didMs = e_.systemTimeMs();
        }
    }

  private:
    engine::Engine& e_;
    std::vector<HomeVisit>& visits_;
};

inline engine::HeadlessOptions moreGamesOptions(const std::string& language) {
    engine::HeadlessOptions options;
    options.resourceDir = VELTIS_ASSETS_DIR "/..";
    options.device.language = language;
    return options;
}

inline GameSettings moreGamesSettings() {
    GameSettings settings{"VELTIS-LDB-TEST001", "http://127.0.0.1:9/"};
    settings.analyticsKey = "VELTISTESTKEY0000001";
    return settings;
}

// A picture of the shipped resources, to stand in for a downloaded banner.
inline constexpr const char* kBannerPicture = "assets/ui/menus/quillet.png";

class MoreGamesTest : public ::testing::Test {
  protected:
    explicit MoreGamesTest(const std::string& language = "en")
        : h(moreGamesOptions(language)),
          e(h.engine()),
          game(e, moreGamesSettings(), [this](const std::string& line) { diagnostics.push_back(line); }) {}

    void SetUp() override {
        game.texts.init();
        game.config.init();
        game.sounds.init();
        game.backNavigation.detectKeyBackPress();
        e.scenes().registerScene("Start", [] { return std::make_shared<engine::Scene>(); });
        e.scenes().registerScene("GameHome", [this] { return std::make_shared<HomeStub>(e, homeVisits); });
        e.scenes().registerScene(MoreGameScene::NAME,
                                 [this] { return std::make_shared<MoreGameScene>(game); });
    }

    // n entries "game-<i>.png" / "GAME <i>" / "https://store.test/game-<i>", pictures in caches.
    static std::vector<BannerEntry> entries(int n, const std::string& tag = "") {
        std::vector<BannerEntry> list;
        for (int i = 1; i <= n; ++i) {
            const std::string id = tag + std::to_string(i);
            list.push_back({"game-" + id + ".png", "GAME " + id, "https://store.test/game-" + id});
        }
        return list;
    }

    void writeBanners(const std::string& file, const std::vector<BannerEntry>& list,
                      bool withPictures = true) {
        nlohmann::json table = nlohmann::json::array();
        for (const auto& entry : list) {
            table.push_back({entry.fileName, entry.caption, entry.storeUrl});
            if (withPictures) {
                std::filesystem::copy_file(std::filesystem::path(VELTIS_ASSETS_DIR) / ".." / kBannerPicture,
                                           h.cachesDir() / entry.fileName,
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        ASSERT_TRUE(e.store().saveTable(table, file));
    }

    // Enters the screen as the home screen does (a 500 ms fade) from a stub and lets the fade
    // end: the entrance starts at enteredMs.
    void enter() {
        e.scenes().gotoScene("Start");
        h.advanceFrames(1);
        e.scenes().gotoScene(MoreGameScene::NAME, {engine::SceneEffect::Fade, 500, {}});
        while (!entered()) {
            h.advanceFrames(1);
        }
        enteredMs = e.systemTimeMs();
    }

    bool entered() {
        return screen() != nullptr && e.scenes().currentSceneName() == MoreGameScene::NAME &&
               !h.analytics().events().empty() && h.analytics().events().back() == "More Game";
    }

    std::shared_ptr<MoreGameScene> screen() {
        return std::dynamic_pointer_cast<MoreGameScene>(e.scenes().scene(MoreGameScene::NAME));
    }

    // Runs frames until the virtual clock has reached enteredMs + ms.
    void until(double ms) { h.advance(enteredMs + ms - e.systemTimeMs()); }

    double W() const { return e.contentWidth(); }
    double H() const { return e.contentHeight(); }
    double S() const { return 0.83 * e.contentHeight(); }

    int backSounds() {
        const std::string file = game.sounds.effects().at(SoundDispatcher::SOUND_LEVELSELECTION_BACK).title;
        int count = 0;
        for (const auto& played : h.audio().playedFiles()) {
            count += played == file ? 1 : 0;
        }
        return count;
    }

    engine::Headless h;
    engine::Engine& e;
    std::vector<std::string> diagnostics;
    Game game;
    std::vector<HomeVisit> homeVisits;
    double enteredMs = 0;
};

}  // namespace veltis::game::testing
