// What a screen test looks like on the headless engine.
#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

struct Menu : Scene {
    Engine& e;
    explicit Menu(Engine& engine) : e(engine) {}
    void create(const SceneEvent&) override {
        auto play = e.newImage(&view(), "assets/icons/play.png", 40, 40);
        play->x = 160;
        play->y = 240;
        play->addTapListener([this](const TapEvent&) {
            e.audio().play(e.audio().loadSound("assets/sounds/tap.wav"));
            // Stored under the name "config", which the test reads back as a document.
            e.store().saveTable({{"isFirstTime", false}}, "config");
            SceneOptions fade{SceneEffect::Fade, 400, {}};
            fade.params.data["level"] = 3;
            e.scenes().gotoScene("Game", fade);
            return true;
        });
    }
};

struct Game : Scene {
    int level = 0;
    // Without a "level" the value stays 0, so the 3 checked later can only have come through the
    // scene parameters.
    void create(const SceneEvent& ev) override { level = ev.params.data.value("level", 0); }
};

}  // namespace

TEST(SceneFlow, TapPlayFadesToTheGameSavesAndPlaysASound) {
    Headless h;
    Engine& e = h.engine();
    e.scenes().registerScene("Menu", [&] { return std::make_shared<Menu>(e); });
    e.scenes().registerScene("Game", [] { return std::make_shared<Game>(); });
    e.scenes().gotoScene("Menu");
    h.advance(100);

    // The menu has to be on screen by now, because the found image is dereferenced.
    ASSERT_TRUE(h.tap(*h.findShownImage("assets/icons/play.png")));
    h.advance(100);
    // The target counts as current while its 400 ms fade is still running.
    EXPECT_EQ(e.scenes().currentSceneName(), "Game");
    EXPECT_TRUE(e.scenes().isChangingScene());
    // Together with the 100 ms above this makes 500 ms, enough for the whole fade.
    h.advance(400);

    EXPECT_FALSE(e.scenes().isChangingScene());
    // The cast holds because the factory registered under "Game" makes a Game.
    EXPECT_EQ(std::static_pointer_cast<Game>(e.scenes().scene("Game"))->level, 3);
    EXPECT_EQ(h.loadDocument("config"), (nlohmann::json{{"isFirstTime", false}}));
    EXPECT_EQ(h.audio().playedFiles(), std::vector<std::string>{"assets/sounds/tap.wav"});
    EXPECT_EQ(h.findShownImage("assets/icons/play.png"), nullptr);  // the menu is out of sight
}
