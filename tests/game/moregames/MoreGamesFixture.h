#pragma once
// A fresh Game on the headless engine with the shipped resources, the real more-games screen and
// stubs for the screens around it: "GameHome" is the harness's stand-in (its visits alone are
// noted), "Start" is where the tests come from. Banner lists are written as the cloud sync leaves them, with
// their pictures copied into the temporary caches directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/scenes/MoreGameScene.h"

namespace veltis::game::testing {

inline engine::HeadlessOptions moreGamesOptions(const std::string& language) {
    engine::HeadlessOptions options = GameHarness::shipped();
    options.device.language = language;
    return options;
}

// A picture of the shipped resources, to stand in for a downloaded banner.
inline constexpr const char* kBannerPicture = "assets/ui/menus/quillet.png";

class MoreGamesTest : public ::testing::Test {
  protected:
    explicit MoreGamesTest(const std::string& language = "en")
        : harness(moreGamesOptions(language)),
          h(harness.headless()),
          e(h.engine()),
          game(harness.makeGame(GameHarness::serviceSettings())) {}

    void SetUp() override {
        game.texts.init();
        game.config.init();
        game.sounds.init();
        game.backNavigation.detectKeyBackPress();
        e.scenes().registerScene("Start", [] { return std::make_shared<engine::Scene>(); });
        harness.standIn("GameHome");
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

    int backSounds() { return harness.timesPlayed(SoundDispatcher::SOUND_LEVELSELECTION_BACK); }

    GameHarness harness;
    engine::Headless& h;
    engine::Engine& e;
    Game& game;
    const std::vector<std::string>& diagnostics = harness.diagnostics();
    const std::vector<Visit>& homeVisits = harness.visits();
    double enteredMs = 0;
};

}  // namespace veltis::game::testing
