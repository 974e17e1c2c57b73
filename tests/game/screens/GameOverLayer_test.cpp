/*
 * Drives the screen that covers the play scene when the moves run out, through simulated time,
 * taps and keys. Each test starts the game on a level, enters the play scene and opens the overlay
 * with a callBack that hides it and counts a restart. The back key and the replay picture both
 * lead to that callBack but differ in sound. Several tests act only 100 ms after opening, to prove
 * that input works before the entrance has ended.
 */
#include "game/scenes/GameOverLayer.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"

namespace veltis::game::testing {
namespace {

class GameOverLayerTest : public ScreensTest {
  protected:
    void SetUp() override {
        start();
        playLevel(packOf("Initial Pack", "r", 3), 2);
        enterPlay();
    }

    // Opens the screen as the play scene does; its callBack closes it and counts the restart.
    void runOutOfMoves() {
        engine::OverlayOptions options;
        options.time = 1000;
        options.params.actions["callBack"] = [this] {
            // The action runs long after this function has returned, so it captures the fixture
            // and counts in a member, not in a local.
            scenes().hideOverlay();
            ++restarts;
        };
        scenes().showOverlay(GameOverLayer::NAME, options);
    }

    // Gives null while the picture is not on screen, so tests check it before they use it.
    std::shared_ptr<engine::Image> replay() { return headless().findShownImage(GameOverLayer::REPLAY_FILE); }

    int restarts = 0;
};

TEST_F(GameOverLayerTest, ReadsTopDownCounterMessageIcon) {
    runOutOfMoves();
    // Long enough for the whole entrance, so the values below are the resting ones.
    headless().advance(3500);
    auto counter = headless().findShownText("00");
    auto message = headless().findShownText("NO MORE MOVES");
    auto icon = headless().findShownImage(GameOverLayer::ICON_FILE);
    ASSERT_TRUE(counter && message && icon);
    // y grows downwards: the message 112 above the icon and the counter 168 above it give the
    // order counter, message, icon.
    EXPECT_NEAR(icon->y, 0.55 * H(), 0.01);
    EXPECT_NEAR(message->y, 0.55 * H() - 112, 0.01);
    EXPECT_NEAR(counter->y, 0.55 * H() - 168, 0.01);
    const Rgb red = game().colors.RGBByName("redLight");
    EXPECT_EQ(counter->fill, (engine::Color{red.r, red.g, red.b}));
    EXPECT_DOUBLE_EQ(counter->fontSize(), 70);
    EXPECT_DOUBLE_EQ(replay()->xScale, 1);
    EXPECT_DOUBLE_EQ(replay()->alpha, 1);
    EXPECT_NEAR(replay()->y, 0.9 * H(), 0.01);
    EXPECT_EQ(countPlayed("chimeminor.wav"), 1u);
}

TEST_F(GameOverLayerTest, BackKeyRestartsWithoutTheButtonSound) {
    runOutOfMoves();
    headless().advance(500);
    EXPECT_TRUE(game().backNavigation.isLayer);
    headless().pressKey("back");
    headless().advance(1200);
    EXPECT_EQ(restarts, 1);
    // A tap on the replay picture plays this sound; the back key must restart without it.
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 0u);
    EXPECT_EQ(scenes().overlayName(), "");
    EXPECT_FALSE(game().backNavigation.isLayer);
}

TEST_F(GameOverLayerTest, ReplayWorksWhileStillInvisibleAndPlaysItsSoundAfterTheRestart) {
    runOutOfMoves();
    headless().advance(100);
    ASSERT_NE(replay(), nullptr);
    // Fully transparent at 100 ms, yet the tap below must reach it, so a picture without opacity
    // still has to take touches here.
    EXPECT_DOUBLE_EQ(replay()->alpha, 0);
    ASSERT_TRUE(headless().tap(*replay()));
    headless().advance(100);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    EXPECT_FALSE(game().backNavigation.isLayer);

    // The play scene's back action is current again.
    headless().advance(1200);
    // If the overlay's back action were still in place, this press would restart once more in
    // place of asking the question.
    headless().pressKey("back");
    headless().advance(100);
    ASSERT_EQ(headless().alerts().shown().size(), 1u);
    EXPECT_EQ(headless().alerts().shown()[0].title, game().texts.getText("confirm-a1"));
}

TEST_F(GameOverLayerTest, KeyboardRingStartsOnReplayWhileItIsStillInvisible) {
    headless().pressKey("tab");  // the keyboard is in use before the screen comes
    headless().advance(100);
    runOutOfMoves();
    headless().advance(100);
    ASSERT_NE(replay(), nullptr);
    // The ring was in use before the overlay opened, so it has to move to the new screen's button
    // by itself, without another key.
    EXPECT_EQ(engine().focus().focused(), replay());
    headless().pressKey("enter");
    headless().advance(100);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    EXPECT_TRUE(headless().alerts().shown().empty()) << "the release of Enter is no back press";
}

TEST_F(GameOverLayerTest, TapsOnTheWhiteCoverDoNothing) {
    runOutOfMoves();
    headless().advance(1500);
    // One point near the top left corner and one low at the right edge, both away from the replay
    // picture. The board below must not receive them either.
    headless().tapAt(40, 40);
    headless().tapAt(W() - 20, 0.7 * H());
    headless().advance(100);
    EXPECT_EQ(boardTaps(), 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(scenes().overlayName(), GameOverLayer::NAME);
}

TEST_F(GameOverLayerTest, ASecondExhaustionOpensTheScreenAfresh) {
    runOutOfMoves();
    headless().advance(1500);
    ASSERT_TRUE(headless().tap(*replay()));
    headless().advance(1500);
    runOutOfMoves();
    headless().advance(100);
    // A single counter shows that the first screen's objects are gone. Its opacity below 1 shows
    // that the entrance runs again from the start and does not resume where it ended.
    EXPECT_EQ(headless().findTexts("00").size(), 1u);
    EXPECT_LT(headless().findTexts("00")[0]->alpha, 1);
    EXPECT_EQ(countPlayed("chimeminor.wav"), 2u);
    headless().pressKey("back");
    headless().advance(1200);
    EXPECT_EQ(restarts, 2);
}

}  // namespace
}  // namespace veltis::game::testing
