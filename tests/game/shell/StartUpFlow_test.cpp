// The shell screens behind the real start-up: launch picture, splash, then the first screen.

#include "ShellFixture.h"
#include "game/StartUp.h"
#include "game/scenes/GameHome.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;

namespace {

class StartUpFlow : public ShellTest {
  protected:
    // Registers the shell scenes but leaves texts, errors and the back key to StartUp::run, so
    // these tests fail if the real start-up leaves one of them out.
    void SetUp() override {
        // No ShellTest::SetUp: start-up builds the dictionary and installs the back key itself.
        for (const char* name : kStubScenes) {
            stub(name);
        }
        registerShellScenes(game);
    }
};

TEST_F(StartUpFlow, FreshInstallWritesTheDefaultsThenTheSplashSendsThePlayerIntoTheTutorial) {
    StartUp startUp(e, game);
    startUp.run();
    // Read before simulated time moves, because the splash later sets isFirstTime to false in this
    // same record.
    EXPECT_EQ(
        configOnFile(),
        (nlohmann::json{
            {"isSoundOn", true}, {"isFirstTime", true}, {"isNotifFirstTime", true}, {"inNotifOn", true}}));
    h.advance(900 + 2 * e.frameMs());
    EXPECT_EQ(e.scenes().currentSceneName(), "splash");
    h.advance(600);
    // Stops the test here if no visit was recorded, since the next line dereferences the pointer.
    ASSERT_NE(lastVisitOf("GameTutorialIntro"), nullptr);
    EXPECT_EQ(lastVisitOf("GameTutorialIntro")->params.data.at("shouldGotoSetting"), false);
    EXPECT_EQ(configOnFile()->at("isFirstTime"), false);
}

TEST_F(StartUpFlow, LaterRunReachesTheHomeScreenWhichAsksAboutReminders) {
    // Saved before start-up so that it is loaded instead of the defaults. returningConfig() would
    // not do here: its isNotifFirstTime is false, and the reminder question needs it true.
    ASSERT_TRUE(e.store().saveTable(
        {{"isSoundOn", true}, {"isFirstTime", false}, {"isNotifFirstTime", true}, {"inNotifOn", true}},
        GameConfigUtils::CONFIG_FILE));
    StartUp startUp(e, game);
    startUp.run();
    // 900 ms for the launch picture, 600 for the splash's 500 ms wait and 900 for its 800 ms fade,
    // which leaves about 200 ms to spare.
    h.advance(900 + 600 + 900);
    EXPECT_EQ(e.scenes().currentSceneName(), GameHome::NAME);
    EXPECT_EQ(e.scenes().scene("splash"), nullptr) << "the home screen removed the splash";
    EXPECT_EQ(alertsTitled("Info").size(), 1u);
    h.advance(1300);
    EXPECT_TRUE(h.findShownImage(GameHome::PLAY_FILE));
}

}  // namespace
