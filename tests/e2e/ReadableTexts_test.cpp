// Every screen of the game as the desktop builds it, drawn by the window's painter: each text
// reads at 3:1 or more against what it is drawn on, unless the screen's design gives it its
// colour (the packs' colours, the titles' yellow, the move counter's, the tutorial's).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../engine/sdl/ReadableTexts.h"
#include "GameHarness.h"
#include "WholeGame.h"
#include "core/ColorUtils.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/LevelLaunch.h"
#include "game/Scenes.h"
#include "game/StartUp.h"
#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/HintLayer.h"
#include "game/scenes/MoreGameScene.h"
#include "game/scenes/PlayerStatistics.h"
#include "game/services/ParseManager.h"

namespace veltis::game {
namespace {

namespace fs = std::filesystem;
using engine::testing::TextOnScreen;

constexpr const char* kResources = VELTIS_ASSETS_DIR "/..";

engine::Color hex(const char* text) {
    const Rgb c = ColorUtils::hex2rgb(text);
    return {c.r, c.g, c.b};
}

struct Design {
    engine::Color fill;
    double alpha = 1;
};

// The colours the screens' design fixes for their texts, which may be light.
std::vector<Design> designedColours() {
    std::vector<Design> given;
    for (const char* c :
         {"#ffcc00",                        // titles: the win screen's, the credits'
          "#d50808", "#59c61d", "#861773",  // the tutorial's red, green and purple; the empty counter
          "#67a900", "#ff6000", "#ff0000",  // the moves left
          "#c9c9c9",                        // the pack's size beside the level number
          "#808080", "#339100", "#1752b6", "#22b0f2", "#ff7800", "#fdd001"}) {  // the packs
        given.push_back({hex(c)});
    }
    given.push_back({hex("#000000"), 0.1});  // the banners' caption shadow
    return given;
}

bool isDesigned(const TextOnScreen& t) {
    static const std::vector<Design> given = designedColours();
    for (const Design& d : given) {
        if (std::abs(d.fill.r - t.fill.r) < 1e-6 && std::abs(d.fill.g - t.fill.g) < 1e-6 &&
            std::abs(d.fill.b - t.fill.b) < 1e-6 && std::abs(d.alpha - t.alpha) < 1e-6) {
            return true;
        }
    }
    return false;
}

class ReadableTexts : public ::testing::Test {
  protected:
    ReadableTexts() : harness(testing::GameHarness::folder(kResources)) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        startUp = &harness.buildWholeGame();
        game = &harness.game();
    }

    // Checks what the screen shows now; showsTexts false for a screen of pictures only.
    void expectReadable(const std::string& screen, bool showsTexts = true) {
        SCOPED_TRACE(screen);
        h.advanceFrames(2);
        const auto texts =
            engine::testing::textsOnScreen(h.backend().lastPicture(), h.engine().content(), kResources);
        for (const TextOnScreen& t : texts) {
            if (isDesigned(t)) {
                continue;
            }
            EXPECT_GE(t.contrast, 3) << "\"" << t.text << "\" in " << t.shown.r << "," << t.shown.g << ","
                                     << t.shown.b << " on " << t.background.r << "," << t.background.g << ","
                                     << t.background.b;
        }
        EXPECT_EQ(!texts.empty(), showsTexts);
    }

    void go(const std::string& scene, double thenMs = 2000) {
        h.engine().scenes().gotoScene(scene);
        h.advance(thenMs);
    }
    void overlay(const std::string& name, nlohmann::json data = {}, double thenMs = 3500) {
        engine::OverlayOptions o;
        o.isModal = true;
        o.params.data = std::move(data);
        h.engine().scenes().showOverlay(name, o);
        h.advance(thenMs);
    }
    void play(const std::string& pack, int level) {
        ASSERT_EQ(selectLevel(*game, {pack, level}), std::nullopt);
        go("proto", 2500);
    }

    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    Game* game = nullptr;
    StartUp* startUp = nullptr;
};

TEST_F(ReadableTexts, FirstRunSplashTutorialAndGuidedLevel) {
    startUp->run();
    for (int i = 0; i < 100 && h.engine().scenes().currentSceneName() != "splash"; ++i) {
        h.advanceFrames(1);
    }
    h.advance(400);  // its lines nearly faded in, just before it leaves
    ASSERT_EQ(h.engine().scenes().currentSceneName(), "splash");
    expectReadable("splash");
    h.advance(3000);
    ASSERT_EQ(h.engine().scenes().currentSceneName(), "TutorialLayer1");
    for (const char* page : {"TutorialLayer1", "TutorialLayer2", "TutorialLayer3", "TutorialLayer4",
                             "TutorialLayer5", "TutorialLayer6"}) {
        go(page);
        expectReadable(page);
    }
    // The first guided level, with its guidance line over the board.
    ASSERT_EQ(selectLevel(*game, {"Initial Pack", 1}), std::nullopt);
    game->navigator.isModeTutorial = true;
    go("proto", 2500);
    expectReadable("guided level");
}

TEST_F(ReadableTexts, EveryOtherScreen) {
    startUp->run();
    h.advance(3000);
    go("GameHome");
    expectReadable("GameHome", false);
    go("GameSetting");
    expectReadable("GameSetting");
    go("Credit", 1000);
    expectReadable("Credit");
    go("PackSelection");
    expectReadable("PackSelection");
    go(PlayerStatistics::NAME);
    expectReadable(PlayerStatistics::NAME);
    play("Hard Pack", 81);
    expectReadable("Hard level");
    overlay(HintLayer::NAME, {}, 1000);
    expectReadable("HintLayer");
    h.engine().scenes().hideOverlay();
    h.advance(500);
    overlay(GameStats::NAME, {{"moves", 12}, {"elapsedtime", 83456}});
    expectReadable("GameStats");
    h.engine().scenes().hideOverlay();
    h.advance(500);
    overlay(GameOverLayer::NAME);
    expectReadable("GameOverLayer");
    h.engine().scenes().hideOverlay();
    h.advance(500);
    play("Medium Pack", 3);
    go("LevelSelection2");
    expectReadable("LevelSelection2");

    go(MoreGameScene::NAME, 1000);
    expectReadable("MoreGameScene without banners");
    nlohmann::json table = nlohmann::json::array();
    for (int i = 1; i <= 4; ++i) {
        const std::string file = "game-" + std::to_string(i) + ".png";
        table.push_back({file, "GAME " + std::to_string(i), "https://store.test/" + file});
        fs::copy_file(fs::path(kResources) / "assets/ui/menus/quillet.png", h.cachesDir() / file);
    }
    ASSERT_TRUE(h.engine().store().saveTable(table, ParseManager::BANNER_FILE_EN));
    go("GameHome", 500);
    go(MoreGameScene::NAME, 2500);
    expectReadable("MoreGameScene with banners");
}

}  // namespace
}  // namespace veltis::game
