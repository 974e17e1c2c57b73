/*
 * Exercises the splash screen on the headless engine: what it prepares on entry, how its lines
 * look and fade in, and where it sends the player after half a second. The stored config record
 * decides the target: with isFirstTime true the tutorial opens without effect and the flag is
 * cleared on file, otherwise the home screen fades in. Tests that need a stored state save it
 * before entering the splash, then move simulated time and read the recorded visits, alerts, audio
 * and requests.
 */
#include "game/scenes/splash.h"

#include "ShellFixture.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;

namespace {

class Splash : public ShellTest {
  protected:
    explicit Splash(const std::string& language = "en") : ShellTest(language) {}

    // As start-up does it: config loaded (or created), then the splash entered without effect.
    void enterSplash() {
        // Must come before the scene change, as the splash picks its target from this record. With
        // nothing on file it also writes the defaults, which the first-run test reads back.
        game.config.init();
        e.scenes().gotoScene(splash::NAME);
    }
};

TEST_F(Splash, FirstRunGoesToTheTutorialAndClearsTheFirstRunFlagOnFile) {
    enterSplash();
    EXPECT_EQ(configOnFile()->at("isFirstTime"), true);

    // 480 ms and then 520 ms in total bracket the 500 ms wait from both sides.
    h.advance(480);
    EXPECT_EQ(e.scenes().currentSceneName(), "splash");
    h.advance(40);

    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].scene, "GameTutorialIntro");
    EXPECT_EQ(visits[0].params.data, (nlohmann::json{{"shouldGotoSetting", false}}));
    EXPECT_EQ(visits[0].didMs, visits[0].willMs) << "no transition effect";
    EXPECT_EQ(configOnFile()->at("isFirstTime"), false);
    // The rest of the record is untouched.
    EXPECT_EQ(configOnFile()->at("isNotifFirstTime"), true);
    // Clearing one flag must rewrite the record with its other values kept, not replace it.
    EXPECT_EQ(configOnFile()->at("inNotifOn"), true);
    ASSERT_TRUE(game.navigator.currentPack);
    EXPECT_EQ(game.navigator.currentPack->packName, GameNavigator::INITIAL_PACK);
    EXPECT_EQ(game.navigator.currentLevelIndex, 1);
}

TEST_F(Splash, LaterRunsFadeToTheHomeScreenInEightHundredMilliseconds) {
    ASSERT_TRUE(e.store().saveTable(returningConfig(), GameConfigUtils::CONFIG_FILE));
    // GameHome is not among kStubScenes, so it is stubbed here to have its visit recorded.
    stub("GameHome");
    enterSplash();
    // Covers the 500 ms wait plus the 800 ms fade, 1300 ms in total.
    h.advance(2000);

    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].scene, "GameHome");
    // Scene events fall on frames, so times may be off by up to one frame.
    EXPECT_NEAR(visits[0].willMs, 500, e.frameMs());
    EXPECT_NEAR(visits[0].didMs - visits[0].willMs, 800, e.frameMs());
    EXPECT_EQ(configOnFile()->at("isFirstTime"), false);
}

TEST_F(Splash, PreparesAnalyticsSoundsMusicThePacksAndTheConnectivityFlag) {
    enterSplash();
    h.advanceFrames(1);

    EXPECT_EQ(h.analytics().initKeys(), std::vector<std::string>{"VELTISTESTKEY0000001"});
    EXPECT_TRUE(game.sounds.isInitialised());
    EXPECT_EQ(e.backgroundColor(), (engine::Color{1, 1, 1}));
    EXPECT_FALSE(game.navigator.shouldAllowEditMode);
    EXPECT_EQ(game.navigator.getPackList().size(), 5u);
    EXPECT_TRUE(h.audio().isChannelPlaying(SoundUtils::MUSIC_CHANNEL)) << "no stored music state means on";
    ASSERT_EQ(h.http().requests().size(), 1u);
    EXPECT_EQ(h.http().requests()[0].request.url, "http://127.0.0.1:9/");
}

TEST_F(Splash, MusicStoredOffStaysOff) {
    // The music state is a one-element array, and it has to be on file before the splash starts
    // the music.
    ASSERT_TRUE(e.store().saveTable(nlohmann::json::array({"stop"}), SoundUtils::STATE_FILE));
    enterSplash();
    h.advanceFrames(1);
    EXPECT_FALSE(h.audio().isChannelPlaying(SoundUtils::MUSIC_CHANNEL));
}

TEST_F(Splash, LinesFadeInOverHalfASecond) {
    enterSplash();
    auto& scene = dynamic_cast<splash&>(*e.scenes().scene(splash::NAME));
    // No time has passed since the entry, so the lines must still be fully transparent.
    for (const auto& line : scene.lines()) {
        EXPECT_EQ(line->alpha, 0);
    }
    // Halfway through the 500 ms fade. The band from 0.3 to 0.7 around 0.5 leaves room for frame
    // rounding.
    h.advance(250);
    for (const auto& line : scene.lines()) {
        EXPECT_GT(line->alpha, 0.3);
        EXPECT_LT(line->alpha, 0.7);
    }
}

TEST_F(Splash, BackKeyDuringTheSplashAsksBeforeLeaving) {
    enterSplash();
    h.advance(100);
    h.pressKey("back");
    h.advanceFrames(1);
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(h.alerts().shown()[0].title, game.texts.getText("exit-a1"));
}

struct LineCase {
    std::string language;
    std::vector<double> heights;  // fractions of H for comment1..3 and author
};

class SplashLines : public ShellTest, public ::testing::WithParamInterface<LineCase> {
  protected:
    // The language has to be passed at construction, because SetUp builds the dictionary from the
    // device's language.
    SplashLines() : ShellTest(GetParam().language) {}
};

TEST_P(SplashLines, FourLinesInHomizioCentredWithTheAuthorAtItsLanguagesHeight) {
    game.config.init();
    e.scenes().gotoScene(splash::NAME);
    auto& scene = dynamic_cast<splash&>(*e.scenes().scene(splash::NAME));
    const char* keys[] = {"comment1", "comment2", "comment3", "author"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        const auto& line = scene.lines()[i];
        EXPECT_EQ(line->text(), game.texts.getText(keys[i]));
        EXPECT_EQ(line->font(), "Homizio");
        EXPECT_EQ(line->fontSize(), 18);
        EXPECT_EQ(line->fill, (engine::Color{0, 0, 0}));
        EXPECT_DOUBLE_EQ(line->x, 0.5 * e.contentWidth());
        // Heights scale with the content: the French author line sits at 0.55 of it, the English
        // one at 0.50, level with comment3.
        EXPECT_DOUBLE_EQ(line->y, GetParam().heights[i] * e.contentHeight());
    }
}

// The lambda names the cases by language. Such names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SplashLines,
                         ::testing::Values(LineCase{"en", {0.40, 0.45, 0.50, 0.50}},
                                           LineCase{"fr", {0.40, 0.45, 0.50, 0.55}}),
                         [](const auto& info) { return info.param.language; });

}  // namespace
