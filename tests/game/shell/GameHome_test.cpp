/*
 * Drives the home screen with taps, keys and simulated time, then checks what comes out: recorded
 * scene visits, sounds, alerts, stored documents and calls to the game service. A fixture starts
 * the game with a given config record and enters the screen from "Start", and the parameterised
 * suites build on it for the screen's controls, the reminder answers and the two game-service
 * buttons. Order matters throughout: whatever the screen reads on entry has to be set before the
 * visit, and time has to be advanced before a fade, an armed button or an answered alert can be
 * checked.
 */
#include "game/scenes/GameHome.h"

#include "ShellFixture.h"
#include "game/toolkit/SoundDispatcher.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;

namespace {

class Home : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        stub("GameSetting");
        stub("Credit");
        stub("PlayerStatistics");
        // Needed before Play is tapped: one case below expects the navigator's current pack to be
        // the initial one afterwards.
        game.navigator.initPackList();
        h.gameService().isLoginOk = false;  // keeps the visits' silent sign-in out of the way
    }

    // Starts the game with the given config record and enters the home screen. The default is a
    // returning player's record; std::nullopt means no record, which makes the screen ask its
    // reminder question. For a second visit in the same test, call enterFromStart alone, so the
    // game is not started again.
    void visitHome(std::optional<nlohmann::json> config = returningConfig()) {
        startUp(std::move(config));
        enterFromStart(GameHome::NAME);
    }

    // Call this only while the home scene exists: scene() gives null for a removed scene, and the
    // result is dereferenced at once. A scene of another type makes the cast throw std::bad_cast.
    GameHome& home() { return dynamic_cast<GameHome&>(*e.scenes().scene(GameHome::NAME)); }

    // Both sizes are read from the engine at each call, so positions written with them follow the
    // content area in use.
    double W() { return e.contentWidth(); }
    double H() { return e.contentHeight(); }
};

// ---- controls that leave the screen ------------------------------------------------------

struct ControlCase {
    // Becomes the last part of the generated test's name, so it has to be unique in its suite and
    // made of letters, digits or underscores.
    const char* name;
    double x, y;  // where the finger lands, as fractions of W and H plus offsets in units
    double dx, dy;
    const char* target;
    // Used twice: as the time to wait after the tap and as the expected length of the transition.
    double fadeMs;
    const char* sound;
    // Whether the tap itself makes the game ignore the back key while the screen fades. The two
    // more-games rows expect false, the others true.
    bool setsIgnoreFlag;
};

// Adds GetParam() to the fixture, so each row of the table runs as a test of its own with a fresh
// setup.
class HomeControls : public Home, public ::testing::WithParamInterface<ControlCase> {};

// Taps one control and checks it in two stages: the sound and the back-key flag one frame after
// the tap, then the target scene and the transition time once the fade is over.
TEST_P(HomeControls, GoesToItsScreenWithItsFadeAndSound) {
    const ControlCase& c = GetParam();
    visitHome();
    h.advance(1300);  // the play button is armed after the title's fade
    // "Start" is already among the visits, so the result is measured as one more than this count.
    const std::size_t before = visits.size();

    // The fraction picks the anchor and the offset moves away from it. For Credits, x is 0.5 W and
    // y is 1 * H - 57.2, the centre of the bottom row.
    h.tapAt(c.x * W() + c.dx, c.y * H() + c.dy);
    h.advanceFrames(1);
    EXPECT_EQ(timesPlayed(c.sound), 1);
    EXPECT_EQ(game.backNavigation.isIgnoringBackPress(), c.setsIgnoreFlag);
    // The extra 100 ms let the end of the transition be recorded even if it falls a little after
    // the nominal fade.
    h.advance(c.fadeMs + 100);

    ASSERT_EQ(visits.size(), before + 1);
    EXPECT_EQ(visits.back().scene, c.target);
    // Simulated time moves in frames, so the measured length may miss the nominal one by up to a
    // frame.
    EXPECT_NEAR(visits.back().didMs - visits.back().willMs, c.fadeMs, e.frameMs());
}

// Offsets from the home screen's layout: the bottom row stands 50 + 7.2 above the bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Controls, HomeControls,
    ::testing::Values(
        ControlCase{"Play", 0.5, 0.5, 0, 0, "PackSelection", 400, SoundDispatcher::SOUND_HOME_PLAY, true},
        ControlCase{"SettingsIcon", 0.92, 0.06, 0, 0, "GameSetting", 400, SoundDispatcher::SOUND_HOME_SETTING,
                    true},
        // The white area reaches 36 units left of its centre at 0.88 W.
        ControlCase{"SettingsArea", 0.88, 0.06, -34, 20, "GameSetting", 400,
                    SoundDispatcher::SOUND_HOME_SETTING, true},
        ControlCase{"Credits", 0.5, 1, 0, -57.2, "Credit", 500, SoundDispatcher::SOUND_HOME_CREDITS, true},
        ControlCase{"CreditsArea", 0.5, 1, -22, -57.2 + 16, "Credit", 500,
                    SoundDispatcher::SOUND_HOME_CREDITS, true},
        // Two icon widths left of the music switch, its area 24 units each side.
        ControlCase{"Statistics", 0.5, 1, -96, -57.2, "PlayerStatistics", 500,
                    SoundDispatcher::SOUND_HOME_CREDITS, true},
        ControlCase{"StatisticsArea", 0.5, 1, -96 - 22, -57.2 + 16, "PlayerStatistics", 500,
                    SoundDispatcher::SOUND_HOME_CREDITS, true},
        // Up to 60 units right of the more-games icon's centre.
        ControlCase{"MoreGames", 0.5, 1, 48, -57.2, "MoreGameScene", 500,
                    SoundDispatcher::SOUND_HOME_MOREGAME, false},
        ControlCase{"MoreGamesFarRight", 0.5, 1, 48 + 59, -57.2, "MoreGameScene", 500,
                    SoundDispatcher::SOUND_HOME_MOREGAME, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Home, PlayHandsTheInitialPackAndAColourToPackSelection) {
    visitHome();
    h.advance(1300);
    h.tap(*h.findShownImage(GameHome::PLAY_FILE));
    // Longer than the 400 ms fade, so the visit is complete when it is looked up.
    h.advance(600);

    const Visit* visit = lastVisitOf("PackSelection");
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->params.data.at("packSelected"), GameNavigator::INITIAL_PACK);
    EXPECT_EQ(visit->params.data.at("title"), GameNavigator::INITIAL_PACK);
    // The colour may be any of the seven values from 4 to 10, so its range is checked here.
    // Comparing it with currentPackColor then proves that the scene and the navigator were given
    // the same choice.
    const int colour = visit->params.data.at("indexColor");
    EXPECT_GE(colour, 4);
    EXPECT_LE(colour, 10);
    EXPECT_EQ(game.navigator.currentPackColor, colour);
    // Stops the test here if no pack was chosen, as the next line dereferences it.
    ASSERT_TRUE(game.navigator.currentPack);
    EXPECT_EQ(game.navigator.currentPack->packName, GameNavigator::INITIAL_PACK);
}

// Follows the button along the clock: a tap at 1000 ms does nothing, at 1100 ms it is still
// unarmed, at 1250 ms it is armed and the win sound has played, and by 1400 ms it is fully opaque
// and takes the tap.
TEST_F(Home, PlayButtonIgnoresTapsUntilTheTitleHasFadedIn) {
    visitHome();
    // The image is fetched once and kept, so the same object can be checked again after it has
    // faded in.
    auto play = h.findImages(GameHome::PLAY_FILE).at(0);
    EXPECT_EQ(play->alpha, 0);
    h.advance(1000);
    h.tapAt(0.5 * W(), 0.5 * H());
    h.advance(100);
    EXPECT_EQ(lastVisitOf("PackSelection"), nullptr);
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_WIN), 0);
    EXPECT_FALSE(home().isPlayButtonArmed());

    h.advance(150);  // past 1200 ms: armed, and it shows itself with the win sound
    EXPECT_TRUE(home().isPlayButtonArmed());
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_WIN), 1);
    h.advance(150);
    EXPECT_DOUBLE_EQ(play->alpha, 1);
    h.tapAt(0.5 * W(), 0.5 * H());
    h.advance(600);
    EXPECT_NE(lastVisitOf("PackSelection"), nullptr);
}

TEST_F(Home, TwoQuickTapsMakeOneSceneChange) {
    visitHome();
    h.advance(100);
    h.tapAt(0.92 * W(), 0.06 * H());
    // Two frames are far less than the 400 ms fade, so the second tap lands while the change to
    // the settings is still running.
    h.advanceFrames(2);
    h.tapAt(0.5 * W(), H() - 57.2);  // credits, during the fade
    h.advance(800);
    ASSERT_EQ(visits.size(), 2u);  // "Start", then the settings only
    EXPECT_EQ(visits.back().scene, "GameSetting");
    // The home controls share one sound: played once.
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_HOME_CREDITS), 1);
}

TEST_F(Home, EntryLogsClearsTheIgnoreFlagRemovesThePreviousSceneAndCountsTheVisit) {
    startUp(returningConfig());
    // Raised between startUp and the entry, which is why visitHome is not used: the flag has to be
    // up when the screen is entered for the later check to prove that entry lowers it.
    game.backNavigation.ignoreBackPress(true);
    enterFromStart(GameHome::NAME);
    EXPECT_EQ(h.analytics().events(), std::vector<std::string>{"Veltis home"});
    EXPECT_FALSE(game.backNavigation.isIgnoringBackPress());
    EXPECT_EQ(e.scenes().scene("Start"), nullptr);
    // Nothing has been counted before in this test, so a single entry must leave exactly 1.
    EXPECT_EQ(h.loadDocument(ratingmanager::RATING_FILE)->at("visits"), 1);
}

TEST_F(Home, LayoutFollowsTheContentArea) {
    visitHome();
    struct Expected {
        const char* file;
        double width, height, x, y;
    };
    // The layout keeps 50 units free at the bottom. The small icons are centred 7.2 above that, at
    // H - 57.2, which is the height the tap tests aim at. They stand 48 apart, twice their width,
    // so credits at 0.5 W has music at -48, statistics at -96 and more games at +48.
    const double bottom = H() - 50;
    const Expected expected[] = {
        {GameHome::TITLE_FILE, 174, 62, 0.5 * W(), 0.23 * H()},
        {GameHome::PLAY_FILE, 62, 70, 0.5 * W(), 0.5 * H()},
        {GameHome::SETTINGS_FILE, 24, 24, 0.92 * W(), 0.06 * H()},
        {GameHome::LEADERBOARD_FILE, 49, 49, 0.5 * W() - 29.4, bottom - 58.8},
        {GameHome::ACHIEVEMENT_FILE, 49, 49, 0.5 * W() + 29.4, bottom - 58.8},
        {GameHome::MUSIC_ON_FILE, 24, 24, 0.5 * W() - 48, bottom - 7.2},
        {GameHome::MUSIC_OFF_FILE, 24, 24, 0.5 * W() - 48, bottom - 7.2},
        {GameHome::CREDITS_FILE, 24, 24, 0.5 * W(), bottom - 7.2},
        {GameHome::MOREGAMES_FILE, 24, 24, 0.5 * W() + 48, bottom - 7.2},
        {GameHome::STATISTICS_FILE, 24, 24, 0.5 * W() - 96, bottom - 7.2},
    };
    for (const auto& x : expected) {
        // Adds the file's name to any failure in this pass of the loop.
        SCOPED_TRACE(x.file);
        auto images = h.findImages(x.file);
        // Guards images[0] and also rules out duplicates. The two music icons have the same
        // expected position, yet each must exist exactly once.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_DOUBLE_EQ(images[0]->width, x.width);
        EXPECT_DOUBLE_EQ(images[0]->height, x.height);
        EXPECT_DOUBLE_EQ(images[0]->x, x.x);
        EXPECT_DOUBLE_EQ(images[0]->y, x.y);
    }
}

// ---- the reminder question -----------------------------------------------------------------

struct AnswerCase {
    const char* name;
    // Buttons count from 1; answering with 0 stands for a dismissed alert.
    int button;
    bool inNotifOn;
};

class ReminderQuestion : public Home, public ::testing::WithParamInterface<AnswerCase> {};

// Follows the first visit in order: the question appears, the flag is cleared on file, the answer
// is stored, and only then does the silent sign-in go out. A second visit must not ask again.
TEST_P(ReminderQuestion, IsAskedOnceAndItsAnswerSavedBeforeTheSilentSignIn) {
    visitHome(std::nullopt);  // a fresh install: the defaults
    auto asked = alertsTitled("Info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, game.texts.getText("language.notif.message"));
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{game.texts.getText("language.notif.yes"),
                                                          game.texts.getText("language.notif.no")}));
    // Cleared on file as soon as it is asked, whatever comes of it.
    EXPECT_EQ(configOnFile()->at("isNotifFirstTime"), false);
    EXPECT_TRUE(h.gameService().logins().empty()) << "the sign-in waits for the answer";

    ASSERT_TRUE(h.alerts().answer(GetParam().button));
    // The stored answer and the sign-in it releases are looked up one frame after the button.
    h.advanceFrames(1);
    EXPECT_EQ(configOnFile()->at("inNotifOn"), GetParam().inNotifOn);
    // The list holds one entry per sign-in attempt: false for a silent one, true for one the
    // player asked for.
    EXPECT_EQ(h.gameService().logins(), std::vector<bool>{false});

    enterFromStart(GameHome::NAME);
    // This counts the alerts of the whole test, so 1 means that the second visit added none.
    EXPECT_EQ(alertsTitled("Info").size(), 1u);
    EXPECT_EQ(h.gameService().logins(), (std::vector<bool>{false, false}));
}

// The default on file is already true, so it is the "No" row that proves the answer is written.
INSTANTIATE_TEST_SUITE_P(Answers, ReminderQuestion,
                         ::testing::Values(AnswerCase{"Yes", 1, true}, AnswerCase{"No", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Home, ReminderQuestionDismissedChangesNothingMoreOnThisVisit) {
    visitHome(std::nullopt);
    // Dismissal is not an answer: the preference keeps its default of true, and the sign-in that
    // waits for an answer is not made.
    ASSERT_TRUE(h.alerts().answer(0));
    h.advanceFrames(1);
    EXPECT_EQ(configOnFile()->at("inNotifOn"), true);
    EXPECT_EQ(configOnFile()->at("isNotifFirstTime"), false);
    EXPECT_TRUE(h.gameService().logins().empty());
}

// ---- game service --------------------------------------------------------------------------

TEST_F(Home, SilentSignInOnEveryVisitUntilOneSucceedsThenLoadsTheAchievements) {
    // Offered from the start, although the first visit's sign-in fails, so the data is ready as
    // soon as a sign-in succeeds.
    h.gameService().descriptions = std::vector<engine::AchievementDescription>{{"A1", "First", "d"}};
    h.gameService().achievements = std::vector<engine::PlayerAchievement>{{"A1", "First", true}};
    visitHome();
    h.advanceFrames(2);
    EXPECT_FALSE(game.gameCenter.isLogged);
    EXPECT_TRUE(h.alerts().shown().empty()) << "a failed silent sign-in shows nothing";

    h.gameService().isLoginOk = true;
    enterFromStart(GameHome::NAME);
    // Leaves frames for the sign-in and for the loading that follows it.
    h.advanceFrames(3);
    EXPECT_TRUE(game.gameCenter.isLogged);
    EXPECT_TRUE(h.documentExists(AchievementDispatcher::ALL_ACHIEVEMENTS_FILE));
    // Only the identifiers are stored: the completed achievement A1 becomes the array ["A1"].
    EXPECT_EQ(h.loadDocument(AchievementDispatcher::COMPLETED_FILE), nlohmann::json::array({"A1"}));

    enterFromStart(GameHome::NAME);
    EXPECT_EQ(h.gameService().logins(), (std::vector<bool>{false, false})) << "signed in: no third try";
}

struct ServiceCase {
    const char* name;
    const char* file;
    // Selects which record of the game service is counted and which extra expectations apply.
    bool isLeaderboard;
};

class GameServiceButtons : public Home, public ::testing::WithParamInterface<ServiceCase> {
  protected:
    // The service keeps leaderboard views as a list of scopes and achievement views as a plain
    // number; both become an int, so the tests can compare them alike.
    int viewsShown() {
        return GetParam().isLeaderboard ? static_cast<int>(h.gameService().leaderboardViews().size())
                                        : h.gameService().achievementViews();
    }
    // The icon has to be on screen, since the lookup is dereferenced without a check.
    void tapButton() {
        h.tap(*h.findShownImage(GetParam().file));
        h.advanceFrames(3);
    }
};

TEST_P(GameServiceButtons, SignedInShowsTheViewWithoutANewSignIn) {
    visitHome();
    // Set by hand, so the button finds a signed-in player although no sign-in has succeeded.
    game.gameCenter.isLogged = true;
    // Taken after the visit, whose own silent attempt would otherwise be counted against the
    // button.
    const auto loginsBefore = h.gameService().logins().size();
    tapButton();
    EXPECT_EQ(viewsShown(), 1);
    EXPECT_EQ(h.gameService().logins().size(), loginsBefore);
    if (GetParam().isLeaderboard) {
        EXPECT_EQ(h.gameService().leaderboardViews()[0], engine::LeaderboardScope::Week);
    }
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_HOME_GAMECENTER), 1);
    const auto& events = h.analytics().events();
    // Only the leaderboard button logs this event; for achievements the count must stay 0.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Quillet game center"),
              GetParam().isLeaderboard ? 1 : 0);
}

TEST_P(GameServiceButtons, FailedSignInShowsTheGameServiceError) {
    visitHome();
    tapButton();
    EXPECT_EQ(h.gameService().logins().back(), true) << "asked for by the player";
    EXPECT_EQ(viewsShown(), 0);
    EXPECT_FALSE(game.gameCenter.isLogged);
    const auto errors = alertsTitled(game.errors.DEFAULT_TITLE);
    // Exactly one error, although sign-in also failed silently during the visit: only the attempt
    // the player asked for may show it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message,
              game.errors.getErrorStringMatchingCode(ErrorManager::ERROR_GAME_SERVICE_NOT_RESPONSE));
    EXPECT_EQ(errors[0].buttons, std::vector<std::string>{game.errors.BUTTON_OK});
    EXPECT_EQ(e.scenes().currentSceneName(), GameHome::NAME);
}

TEST_P(GameServiceButtons, SignInFromTheButtonShowsTheViewAndLoadsAchievementsWhenNoneStored) {
    h.gameService().descriptions = std::vector<engine::AchievementDescription>{{"A1", "First", "d"}};
    h.gameService().achievements = std::vector<engine::PlayerAchievement>{};
    visitHome();
    // Turned on only after the visit, so the visit itself still meets a service that refuses.
    h.gameService().isLoginOk = true;
    tapButton();
    EXPECT_TRUE(game.gameCenter.isLogged);
    EXPECT_EQ(viewsShown(), 1);
    EXPECT_TRUE(h.documentExists(AchievementDispatcher::ALL_ACHIEVEMENTS_FILE));
    // With nothing completed the document is still written, as an empty array, so a loaded but
    // empty list can be told from one that was never loaded.
    EXPECT_EQ(h.loadDocument(AchievementDispatcher::COMPLETED_FILE), nlohmann::json::array());
}

INSTANTIATE_TEST_SUITE_P(Buttons, GameServiceButtons,
                         ::testing::Values(ServiceCase{"Leaderboards", GameHome::LEADERBOARD_FILE, true},
                                           ServiceCase{"Achievements", GameHome::ACHIEVEMENT_FILE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- music switch --------------------------------------------------------------------------

TEST_F(Home, MusicSwitchTurnsBackAtOnceButEachIconWaitsASecond) {
    visitHome();
    // Music has to be running first, or the first tap would have nothing to pause.
    game.music.shouldPlayBgSound();
    auto on = h.findImages(GameHome::MUSIC_ON_FILE).at(0);
    auto off = h.findImages(GameHome::MUSIC_OFF_FILE).at(0);
    // Both icons share this point, so whichever is visible takes the tap.
    const double x = 0.5 * W() - 48, y = H() - 57.2;
    ASSERT_TRUE(on->isVisible);
    ASSERT_FALSE(off->isVisible);

    h.tapAt(x, y);
    h.advanceFrames(1);
    EXPECT_FALSE(game.music.isBgSoundPlaying());
    EXPECT_TRUE(h.audio().isChannelPaused(SoundUtils::MUSIC_CHANNEL));
    EXPECT_FALSE(on->isVisible);
    EXPECT_TRUE(off->isVisible);

    h.tapAt(x, y);  // the "off" icon has its own availability
    h.advanceFrames(1);
    EXPECT_TRUE(game.music.isBgSoundPlaying());
    EXPECT_TRUE(on->isVisible);

    h.tapAt(x, y);  // the "on" icon again, within its second: ignored
    h.advanceFrames(1);
    EXPECT_TRUE(game.music.isBgSoundPlaying());
    // Three taps but two sounds: the ignored one is silent as well.
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_HOME_MUSIC), 2);

    // Counted from the third tap, so more than a second has passed since the "on" icon was last
    // accepted.
    h.advance(1000);
    h.tapAt(x, y);
    h.advanceFrames(1);
    EXPECT_FALSE(game.music.isBgSoundPlaying());
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_HOME_MUSIC), 3);
}

TEST_F(Home, MusicStoredOffShowsTheOffIcon) {
    // Has to be written before the visit, which starts the game and so picks up the stored state.
    ASSERT_TRUE(e.store().saveTable(nlohmann::json::array({"stop"}), SoundUtils::STATE_FILE));
    visitHome();
    EXPECT_FALSE(h.findImages(GameHome::MUSIC_ON_FILE).at(0)->isVisible);
    EXPECT_TRUE(h.findImages(GameHome::MUSIC_OFF_FILE).at(0)->isVisible);
    h.tapAt(0.5 * W() - 48, H() - 57.2);
    h.advanceFrames(1);
    EXPECT_TRUE(game.music.isBgSoundPlaying());
    EXPECT_TRUE(h.audio().isChannelPlaying(SoundUtils::MUSIC_CHANNEL)) << "started though never opened";
}

TEST_F(Home, BackKeyAsksBeforeClosingTheGame) {
    visitHome();
    // The key must lead to the exit question, shown once, rather than close the game straight
    // away.
    h.pressKey("back");
    h.advanceFrames(1);
    EXPECT_EQ(alertsTitled(game.texts.getText("exit-a1")).size(), 1u);
}

}  // namespace
