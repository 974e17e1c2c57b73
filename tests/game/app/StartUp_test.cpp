/*
 * Checks what the launch does and when: inside run(), on the second frame, at the change to the
 * first scene, and at later system events and notifications. The fixture builds a new game with
 * the shipped settings on the headless engine, whose clock moves only when a test advances it.
 * Work put off by run() therefore shows up only after frames have run. The choice of launch
 * picture is a static function and is tested from a table, without the fixture.
 */
#include "game/StartUp.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "GameHarness.h"
#include "game/GameSettings.h"

namespace veltis::game {
namespace {

using engine::SystemEventType;

// StartUp is constructed but not run, so a test can look at or change the game before the launch
// begins.
class StartUpTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, and each one below uses those above
    // it: h comes from harness, e from h, and startUp takes both e and the game. Reordering them
    // would use a member before it exists.
    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    engine::Engine& e = h.engine();
    Game* game = &harness.makeGame(harness.shippedSettings());
    StartUp startUp{e, *game};

    void SetUp() override {
        // An empty scene under the name the launch goes to, so the change of scene can be seen
        // without the real splash screen.
        e.scenes().registerScene("splash", [] { return std::make_shared<engine::Scene>(); });
    }
};

TEST_F(StartUpTest, AFreshInstallSavesItsRecordsBeforeTheFirstScreen) {
    startUp.run();
    // Read before any frame has run, so these records must be written by run() itself and not by
    // the work it puts off.
    EXPECT_EQ(
        h.loadDocument("config"),
        (nlohmann::json{
            {"isSoundOn", true}, {"isFirstTime", true}, {"isNotifFirstTime", true}, {"inNotifOn", true}}));
    EXPECT_TRUE(h.documentExists("versionfile"));
    // The unlock record may need the packs: it waits until the launch picture is up.
    EXPECT_FALSE(h.documentExists("topunlocklevel"));
    // The first frame puts the picture up and the second does the work that waited for it.
    h.advanceFrames(2);
    EXPECT_TRUE(h.documentExists("topunlocklevel"));
    EXPECT_EQ(e.scenes().currentSceneName(), "");
    EXPECT_EQ(e.backgroundColor().r, 1);
    EXPECT_TRUE(h.audio().isAmbient());
}

// Nothing slows the first frame: the sync with the back-end and the notification store wait.
TEST_F(StartUpTest, TheNetworkAndTheNotificationStoreWaitForTheLaunchPicture) {
    // With no back-end address, an empty request list would say nothing about waiting, so the test
    // stops here in that case.
    ASSERT_FALSE(game->settings.parseBaseUrl.empty());
    startUp.run();
    h.advanceFrames(1);
    ASSERT_NE(h.findShownImage("assets/splash/splashi4.png"), nullptr);
    EXPECT_TRUE(h.http().requests().empty());
    EXPECT_EQ(h.notifications().cancelAllCount(), 0);
    h.advanceFrames(1);
    EXPECT_FALSE(h.http().requests().empty());
    EXPECT_EQ(h.notifications().cancelAllCount(), 1);
}

TEST_F(StartUpTest, TheLaunchPictureShowsUntilTheFirstSceneComes900MsAfterStart) {
    startUp.run();
    h.advance(100);
    ASSERT_NE(h.findShownImage("assets/splash/splashi4.png"), nullptr);
    EXPECT_EQ(e.scenes().currentSceneName(), "");
    // Brings the clock to 1000 ms after run(), past the 900 ms at which the scene is due.
    h.advance(900);
    EXPECT_EQ(e.scenes().currentSceneName(), "splash");
    EXPECT_EQ(h.findShownImage("assets/splash/splashi4.png"), nullptr);
}

TEST_F(StartUpTest, RemindersFollowTheSwitchOnSuspendAndResumeAlwaysCancelsThem) {
    startUp.run();
    // Lets the launch finish, so the suspend arrives with the first scene already up.
    h.advance(1000);
    h.sendSystemEvent(SystemEventType::ApplicationSuspend);
    h.advance(100);
    EXPECT_EQ(h.notifications().scheduled().size(), 2u);

    h.sendSystemEvent(SystemEventType::ApplicationResume);
    h.advance(100);
    EXPECT_TRUE(h.notifications().scheduled().empty());

    // The resume has just emptied the list, so finding it empty after this suspend shows that
    // nothing was scheduled with the switch off.
    game->config.gameConfig.inNotifOn = false;
    game->config.saveConfig();
    h.sendSystemEvent(SystemEventType::ApplicationSuspend);
    h.advance(100);
    EXPECT_TRUE(h.notifications().scheduled().empty());
}

struct ReminderCase {
    const char* name;
    // nullopt stands for a saved record without the field, which is a different case from false.
    std::optional<bool> inNotifOn;
    std::size_t scheduled;
};

class RemindersOnSuspend : public StartUpTest, public ::testing::WithParamInterface<ReminderCase> {};

// The settings switch reads an absent field as on; the suspend handler reads it the same way.
TEST_P(RemindersOnSuspend, AnAbsentSwitchIsOnAsTheSettingsScreenShowsIt) {
    startUp.run();
    h.advance(1000);
    // Set after the launch because run() saves the switch as on for a fresh install. The case's
    // value has to be the last one written.
    game->config.gameConfig.inNotifOn = GetParam().inNotifOn;
    game->config.saveConfig();
    // Holds the settings side to the same table as the suspend handler: a count of 2 needs the
    // switch to read as on, a count of 0 as off.
    EXPECT_EQ(game->config.gameConfig.isReminderOn(), GetParam().scheduled > 0);
    h.sendSystemEvent(SystemEventType::ApplicationSuspend);
    h.advance(100);
    EXPECT_EQ(h.notifications().scheduled().size(), GetParam().scheduled);
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, RemindersOnSuspend,
                         ::testing::Values(ReminderCase{"On", true, 2u},
                                           ReminderCase{"Absent", std::nullopt, 2u},
                                           ReminderCase{"Off", false, 0u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, ANotificationReceivedWhileRunningClearsTheBadge) {
    startUp.run();
    e.notifications().setBadge(3);
    h.deliverNotification({"Come back", {{"msg", "reminder"}}});
    h.advance(100);
    EXPECT_EQ(e.notifications().badge(), 0);
}

TEST_F(StartUpTest, TheLanguageFollowsTheDeviceAtEveryEvent) {
    startUp.run();
    h.advance(100);
    EXPECT_EQ(game->texts.dictionary.currentLanguage, "en");
    // Changing the device language sends no event by itself; the resume below is what makes the
    // game read it again.
    h.platform().setLanguage("fr");
    h.sendSystemEvent(SystemEventType::ApplicationResume);
    h.advance(100);
    EXPECT_EQ(game->texts.dictionary.currentLanguage, "fr");
}

// Android phones get the tall picture; every other screen the one nearest its shape.
TEST(StartUpPicture, PhonesGetTheTallLaunchPictureAndOtherScreensTheNearestShape) {
    struct Case {
        int w, h;
        std::optional<double> dpi;
        bool isSimulator;
        const char* picture;
    } cases[] = {
        {1080, 1920, 420, false, "assets/splash/splashi5.png"},
        {1536, 2048, 264, false, "assets/splash/splashipadr.png"},
        {1080, 1920, 420, true, "assets/splash/splashi5.png"},
        {1080, 2400, std::nullopt, false, "assets/splash/splashi5.png"},
        {1000, 1600, std::nullopt, false, "assets/splash/splashi4.png"},
        {900, 1600, std::nullopt, false, "assets/splash/splashi5.png"},
        {640, 960, std::nullopt, false, "assets/splash/splashi4.png"},
        {1280, 1920, std::nullopt, false, "assets/splash/splashi4.png"},
        {768, 1024, std::nullopt, false, "assets/splash/splashipadr.png"},
    };
    // Height over width explains the rows: 1024/768 is 1.33 and takes splashipadr, 960/640 is 1.5
    // and 1600/1000 is 1.6 and both take splashi4, 1600/900 is 1.78 and takes splashi5, as does
    // the taller 2400/1080. Size alone changes nothing: 1280x1920 gets the same picture as
    // 640x960.
    for (const auto& c : cases) {
        engine::DeviceInfo device;
        device.pixelWidth = c.w;
        device.pixelHeight = c.h;
        device.dpi = c.dpi;
        device.isSimulator = c.isSimulator;
        EXPECT_EQ(StartUp::launchPictureFor(device), c.picture) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace veltis::game
