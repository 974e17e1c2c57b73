/*
 * Opens the win screen over a stub play scene and checks its texts, layout, controls, back key,
 * content toggle, and the place shared by the banner and the achievement notice. The win helper
 * starts the game when needed, makes a level current, enters the play scene and shows the overlay
 * with the result and three counting actions. Tests then advance simulated time past the entrance
 * and look objects up by text or picture file. The achievement tests add either a scripted
 * dispatcher or the game's own one, and both must be wired before the screen opens.
 */
#include "game/scenes/GameStats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/services/AchievementDispatcher.h"

namespace veltis::game::testing {
namespace {

using engine::Image;
using engine::Text;

// Reference of "r1".."r40": 5 moves in 60000 ms.
class GameStatsTest : public ScreensTest {
  protected:
    // Three levels, so index 3 is the last of the pack and 1 and 2 have a level after them. The
    // game is not started here, because a test may have to prepare something first.
    void SetUp() override { pack_ = packOf("Initial Pack", "r", 3); }

    // Plays level `index` of the pack and opens the win screen over the stub play scene as the
    // play scene does.
    void win(int moves, double elapsedMs, int index = 1, bool moveShown = false) {
        // A second start is avoided: tests that call start themselves set this flag, and repeated
        // wins in one test share the same game.
        if (!game_started_) {
            start();
            game_started_ = true;
        }
        // A daily level is already current by the time this runs; playLevel would replace it with
        // the ordinary pack.
        if (!DailyChallenge::isDailyPack(game().navigator.currentPack.get())) {
            playLevel(pack_, index);
        }
        // After a replay the play scene is still there and is kept. After the menu button another
        // scene is current, so play has to be entered again.
        if (scenes().currentSceneName() != "proto") {
            enterPlay();
        }
        engine::OverlayOptions options;
        options.isModal = true;
        options.time = 250;
        options.params.data = {{"moves", moves}, {"elapsedtime", elapsedMs}};
        // The member is added only when a move was shown, so an ordinary win is tested with it
        // absent and not with it false.
        if (moveShown) {
            options.params.data["moveshown"] = true;
        }
        options.params.actions["resumeFunction"] = [this] { ++resumes; };
        options.params.actions["refreshFunction"] = [this] { ++refreshes; };
        // Leaves the play scene as well as counting, so tests can check that the overlay goes away
        // together with it.
        options.params.actions["quitFunction"] = [this] {
            ++quits;
            scenes().gotoScene("LevelSelection2");
        };
        scenes().showOverlay(GameStats::NAME, options);
    }

    // Gives null once the scene has been removed. Tests fetch it again after each win, since
    // removal means that a new object is built.
    std::shared_ptr<GameStats> stats() {
        return std::dynamic_pointer_cast<GameStats>(scenes().scene(GameStats::NAME));
    }
    std::shared_ptr<Image> shown(const char* file) { return headless().findShownImage(file); }

    std::shared_ptr<GamePack> pack_;
    bool game_started_ = false;
    int resumes = 0, refreshes = 0, quits = 0;
};

TEST_F(GameStatsTest, MovesLineUsesTheSingularUpToOneMove) {
    start();
    const auto& texts = game().texts.dictionary;
    // Zero takes the singular too, so the test has to be for more than one and not for exactly
    // one.
    EXPECT_EQ(GameStats::movesText(texts, 0), "0 MOVE");
    EXPECT_EQ(GameStats::movesText(texts, 1), "1 MOVE");
    EXPECT_EQ(GameStats::movesText(texts, 2), "2 MOVES");
}

TEST_F(GameStatsTest, AWinAfterAShownMoveSaysWhyItHasNoFullStar) {
    win(3, 20000);
    headless().advance(1000);
    EXPECT_EQ(stats()->moveShownLine(), nullptr);
    EXPECT_EQ(headless().findShownText("A move was shown: no full star"), nullptr);
    // Hiding alone would not be enough: the scene is removed so that the next win builds its texts
    // anew, in the language then set.
    scenes().removeScene(GameStats::NAME);
    for (const char* language : {"en", "fr"}) {
        headless().platform().setLanguage(language);
        // The dictionary is loaded again after the change of language and before the win, because
        // the screen takes its words from it.
        game().texts.init();
        win(3, 20000, 1, true);
        headless().advance(1000);
        const char* words = std::string(language) == "en" ? "A move was shown: no full star"
                                                          : "Coup montré : pas d'étoile pleine";
        const auto line = headless().findShownText(words);
        ASSERT_NE(line, nullptr) << language;
        EXPECT_EQ(line, stats()->moveShownLine());
        // Beside it the level list's outlined star, the mark this win earns; clear of the checks.
        EXPECT_NE(shown(GameStats::MEDAL_SOLVED_FILE), nullptr) << language;
        // The result lines stand at 0.6 of the height, so the explanation has to begin more than
        // 10 below that. Both edges are checked against the width because the sentences differ in
        // length between the languages.
        EXPECT_GT(line->contentBounds().yMin, 0.6 * H() + 10) << language;
        EXPECT_LT(line->contentBounds().xMax, W()) << language;
        EXPECT_GT(line->contentBounds().xMin, 0) << language;
        scenes().removeScene(GameStats::NAME);
    }
}

TEST_F(GameStatsTest, TheDailyWinHasItsOwnWordsAndTheStreak) {
    start();
    game_started_ = true;
    constexpr int kToday = 20454;
    // The last solved day is the one before kToday and the streak is 3, so a win today must give 4
    // and not start again at 1. The file has to be there before prepare runs.
    writeDocument(DailyChallenge::RESULTS_FILE, nlohmann::json{{"results", nlohmann::json::array()},
                                                               {"streak", 3},
                                                               {"bestStreak", 3},
                                                               {"lastSolvedDay", kToday - 1}}
                                                    .dump());
    auto& daily = game().daily;
    daily.prepare();
    waitForDailyLevel();
    // Without a ready level there is nothing to make current, so the test stops here and does not
    // fail later on something unrelated.
    ASSERT_EQ(daily.state(), DailyChallenge::State::Ready);
    daily.makeCurrent(game().navigator, game().scoring);
    enterPlay();
    // Recorded before the screen opens and only once, outside the loop, so both languages have to
    // show 4 days and opening the screen must not count the win again.
    daily.recordWin(6, 40000, 2);
    struct Case {
        const char* language;
        const char* subtitle;
        const char* streak;
        const char* packWords;
    };
    for (const Case& c :
         {Case{"en", "Daily level solved", "Streak: 4 days", "You finished the whole pack!"},
          Case{"fr", "Niveau du jour résolu", "Série : 4 jours", "Vous avez fini tout le pack !"}}) {
        headless().platform().setLanguage(c.language);
        game().texts.init();
        win(6, 40000);
        headless().advance(1000);
        ASSERT_NE(stats()->streakLine(), nullptr);
        const std::string subtitle = stats()->streakLine()->text();
        EXPECT_NE(subtitle.find(c.subtitle), std::string::npos) << subtitle;
        EXPECT_NE(subtitle.find(c.streak), std::string::npos) << subtitle;
        EXPECT_NEAR(stats()->streakLine()->y, 0.17 * H(), 0.01) << "in the subtitle's place";
        // Neither the words for a finished pack nor the ordinary subtitle may appear, whatever the
        // position of the daily level in its pack.
        EXPECT_EQ(headless().findShownText(c.packWords), nullptr) << c.language;
        EXPECT_EQ(headless().findShownText(game().texts.getText("gamestate.levelcompleted2")), nullptr);
        scenes().removeScene(GameStats::NAME);
    }
    // French is still set from the last pass of the loop, hence the French singular.
    EXPECT_EQ(GameStats::streakText(game().texts, 1), "Série : 1 jour");
}

struct TimeCase {
    double elapsedMs;
    const char* text;
};

class GameStatsTimeTest : public GameStatsTest, public ::testing::WithParamInterface<TimeCase> {};

// Checks the text twice, from the static function and on screen, so that the screen cannot build
// its line in some other way.
TEST_P(GameStatsTimeTest, TimeLineReadsMinutesAndSeconds) {
    win(3, GetParam().elapsedMs);
    headless().advance(1000);
    EXPECT_EQ(GameStats::timeText(game().texts.dictionary, GetParam().elapsedMs), GetParam().text);
    auto line = headless().findShownText(GetParam().text);
    ASSERT_NE(line, nullptr) << GetParam().text;
    // The line sits inside a group, so its own y is relative; its origin is converted to screen
    // coordinates before it is compared.
    EXPECT_NEAR(line->localToContent({0, 0}).y, 0.6 * H(), 0.01);
}

// Fractions of a second are cut, not rounded: 1999.9 ms gives 1. A seconds part of zero is shown
// as 1, so 800 ms reads 1 SECOND and 60000 ms reads 1 MN 1 SECOND. 125000 ms is 2 times 60 seconds
// and 5 more.
INSTANTIATE_TEST_SUITE_P(Times, GameStatsTimeTest,
                         ::testing::Values(TimeCase{800, "1 SECOND"}, TimeCase{1999.9, "1 SECOND"},
                                           TimeCase{2000, "2 SECONDS"}, TimeCase{45500, "45 SECONDS"},
                                           TimeCase{60000, "1 MN 1 SECOND"},
                                           TimeCase{125000, "2 MN 5 SECONDS"}));

TEST_F(GameStatsTest, LinesStandEitherSideOfTheCentreAndMoveLeftWithMinutes) {
    win(1, 3000);
    headless().advance(1000);
    auto moves = headless().findShownText("1 MOVE");
    auto time = headless().findShownText("3 SECONDS");
    ASSERT_TRUE(moves && time);
    EXPECT_NEAR(moves->localToContent({0, 0}).x, 0.32 * W(), 0.01);
    EXPECT_NEAR(time->localToContent({0, 0}).x, 0.67 * W(), 0.01);

    // The back key closes the first win screen, so the lookups after the second win cannot find
    // its lines.
    headless().pressKey("back");
    headless().advance(100);
    win(1, 125000);
    headless().advance(1000);
    moves = headless().findShownText("1 MOVE");
    time = headless().findShownText("2 MN 5 SECONDS");
    ASSERT_TRUE(moves && time);
    // With minutes the time line is wider, so the moves line no longer has a place of its own: it
    // stands at 0.67 of the width less the measured width of the time text.
    EXPECT_NEAR(moves->localToContent({0, 0}).x, 0.67 * W() - time->width, 0.01);
}

struct CheckCase {
    int moves;
    double elapsedMs;
    bool isMovesGood;
    bool isTimeGood;
};

class GameStatsCheckTest : public GameStatsTest, public ::testing::WithParamInterface<CheckCase> {};

// The check mark after each line: the moves one left of the centre, the time one right of it.
TEST_P(GameStatsCheckTest, CheckMarksFollowTheReferenceAndTheMovesGateTheTime) {
    const auto c = GetParam();
    win(c.moves, c.elapsedMs);
    headless().advance(1000);
    // Looks for either picture on one side of the screen's centre and names the one found. The
    // empty result for no mark equals neither file name, so an absent mark fails as well.
    auto markOf = [&](bool isLeft) -> std::string {
        for (const char* file : {GameStats::CHECK_DONE_FILE, GameStats::CHECK_MISSED_FILE}) {
            for (const auto& image : headless().findImages(file)) {
                if ((image->localToContent({0, 0}).x < W() / 2) == isLeft) {
                    return file;
                }
            }
        }
        return "";
    };
    EXPECT_EQ(markOf(true), c.isMovesGood ? GameStats::CHECK_DONE_FILE : GameStats::CHECK_MISSED_FILE);
    // The fourth row is the telling one: 30000 ms is within the reference, yet 6 moves are not, so
    // the time mark is a miss too.
    EXPECT_EQ(markOf(false), c.isTimeGood ? GameStats::CHECK_DONE_FILE : GameStats::CHECK_MISSED_FILE);
}

INSTANTIATE_TEST_SUITE_P(Checks, GameStatsCheckTest,
                         ::testing::Values(CheckCase{5, 30000, true, true},    // within both
                                           CheckCase{5, 70000, true, false},   // too slow
                                           CheckCase{6, 500, false, false},    // fast, too many moves
                                           CheckCase{6, 30000, false, false},  // time within, moves not
                                           CheckCase{1, 90000, true, false}));

TEST_F(GameStatsTest, CheckMarkStandsPastTheTextsRightEdge) {
    win(2, 30000);
    headless().advance(1000);
    auto text = headless().findShownText("2 MOVES");
    // Both marks are "done"; the moves one is the one left of the centre.
    const auto marks = headless().findImages(GameStats::CHECK_DONE_FILE);
    // Both marks must be there before they are indexed. The order in which they are found is not
    // relied on; the position decides below which one belongs to the moves.
    ASSERT_EQ(marks.size(), 2u);
    const auto& mark = marks[0]->localToContent({0, 0}).x < W() / 2 ? marks[0] : marks[1];
    ASSERT_NE(text, nullptr);
    const double textRight = text->contentBounds().xMax;
    // The distance is taken from the drawn right edge of the text, so the mark follows when the
    // number of moves makes the line longer.
    EXPECT_NEAR(mark->localToContent({0, 0}).x, textRight + 0.7 * 18, 0.01);
}

TEST_F(GameStatsTest, EntranceEndsWhereTheLayoutSays) {
    win(2, 30000);
    headless().advance(1500);
    auto title = headless().findShownText("Well done!");
    auto subtitle = headless().findShownText("Level complete");
    ASSERT_TRUE(title && subtitle);
    EXPECT_NEAR(title->y, 0.1 * H(), 0.01);
    EXPECT_DOUBLE_EQ(title->alpha, 1);
    EXPECT_NEAR(subtitle->y, 0.17 * H(), 0.01);
    auto stars = headless().findImages(GameStats::STAR_FILE);
    // The list is read as left, centre, right. The centre star stands higher, at 0.25 of the
    // height against 0.27, and the outer two lie 0.7 of their own width from the middle.
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_NEAR(stars[0]->x, W() / 2 - 0.7 * stars[0]->contentWidth(), 0.01);
    EXPECT_NEAR(stars[0]->contentWidth(), 50.5, 0.1);
    EXPECT_NEAR(stars[1]->y, 0.25 * H(), 0.01);
    EXPECT_NEAR(stars[2]->x, W() / 2 + 0.7 * stars[2]->contentWidth(), 0.01);
    EXPECT_NEAR(stars[2]->y, 0.27 * H(), 0.01);
    auto cup = shown(GameStats::CUP_FILE);
    ASSERT_NE(cup, nullptr);
    EXPECT_NEAR(cup->y, 0.45 * H(), 0.01);
    for (const char* file : {GameStats::MENU_FILE, GameStats::REPLAY_FILE, GameStats::NEXT_FILE}) {
        ASSERT_NE(shown(file), nullptr) << file;
        EXPECT_NEAR(shown(file)->y, 0.93 * H(), 0.01);
    }
    EXPECT_EQ(events().back(), "Veltis game win");
    EXPECT_EQ(countPlayed("chime.wav"), 1u);
}

TEST_F(GameStatsTest, RightStarClearsTheBackKeyIgnoreFlag) {
    start();
    game_started_ = true;
    win(2, 30000);
    // Set after the overlay was opened, so that it is the entrance which clears it. The flag still
    // holds at 600 ms and is gone by 900, which ties it to one step and not to the opening.
    game().backNavigation.ignoreBackPress(true);
    headless().advance(600);
    EXPECT_TRUE(game().backNavigation.isIgnoringBackPress());
    headless().advance(300);
    EXPECT_FALSE(game().backNavigation.isIgnoringBackPress());
}

TEST_F(GameStatsTest, LastLevelSaysSoAndNextGoesToThePackList) {
    win(2, 30000, 3);
    headless().advance(1000);
    EXPECT_NE(headless().findShownText("You finished the whole pack!"), nullptr);
    EXPECT_EQ(headless().findShownText("Level complete"), nullptr);
    ASSERT_TRUE(headless().tap(*shown(GameStats::NEXT_FILE)));
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), "PackSelection");
    // There is no level to resume after the last one, so the play scene's action must not run
    // before the scene changes.
    EXPECT_EQ(resumes, 0);
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
    EXPECT_TRUE(hasEvent("Veltis next from game win"));
}

TEST_F(GameStatsTest, NextOnAnotherLevelResumesAndHandsTheBackKeyBack) {
    win(2, 30000, 1);
    headless().advance(1000);
    ASSERT_TRUE(headless().tap(*shown(GameStats::NEXT_FILE)));
    headless().advance(100);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(scenes().overlayName(), "");
    // The scene is removed and not just hidden, so the next win cannot show the old figures.
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
    EXPECT_EQ(events().back(), "Veltis next from game win");
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    EXPECT_FALSE(game().backNavigation.isLayer);

    // The play scene's own question to leave the level, and confirming leaves it.
    headless().pressKey("back");
    headless().advance(100);
    ASSERT_EQ(headless().alerts().shown().size(), 1u);
    EXPECT_EQ(headless().alerts().shown()[0].title, game().texts.getText("confirm-a1"));
    headless().alerts().answer(1);
    headless().advance(100);
    EXPECT_EQ(scenes().currentSceneName(), "LevelSelection2");
}

TEST_F(GameStatsTest, ControllerRingStartsOnNextAndWalksTheControls) {
    win(2, 30000, 1);
    headless().advance(1000);
    EXPECT_FALSE(engine().focus().isShown()) << "no key yet";
    // The ring starts on the main button, so the first press already moves on from it.
    headless().pressButton(engine::ControllerButton::DpadRight);
    headless().advance(100);
    // The toggle is the first stop of the ring and the next button the last, so one step right
    // from the last wraps round, and one step left returns to it.
    EXPECT_EQ(engine().focus().focused(), shown(GameStats::TOGGLE_FILE)) << "wrapped past the last";
    headless().pressButton(engine::ControllerButton::DpadLeft);
    headless().advance(100);
    EXPECT_EQ(engine().focus().focused(), shown(GameStats::NEXT_FILE));
    headless().pressButton(engine::ControllerButton::A);
    headless().advance(100);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(scenes().overlayName(), "");
}

TEST_F(GameStatsTest, AfterATouchTheFirstEnterGoesOnToTheNextLevel) {
    win(2, 30000, 1);
    headless().advance(1000);
    headless().tapAt(W() / 2, 0.1 * H());  // on the title: nothing there takes it
    headless().advance(100);
    // The touch has hidden the ring. The key must act at once on the button where the ring rests,
    // and not be used up in showing it again.
    headless().pressKey("enter");
    headless().advance(100);
    EXPECT_EQ(resumes, 1) << "one press, not one to bring the ring back and one to act";
}

TEST_F(GameStatsTest, BackKeyReplaysTheLevel) {
    win(2, 30000);
    headless().advance(1000);
    EXPECT_TRUE(game().backNavigation.isLayer);
    headless().pressKey("back");
    headless().advance(100);
    EXPECT_EQ(refreshes, 1);
    // The counters only grow, so a sum of zero means that neither action ran.
    EXPECT_EQ(resumes + quits, 0);
    EXPECT_EQ(events().back(), "Quillet refresh from game over");
    EXPECT_EQ(scenes().overlayName(), "");
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
    EXPECT_FALSE(game().backNavigation.isLayer);
    EXPECT_EQ(scenes().currentSceneName(), "proto");
    // A second press asks to leave, as if the win screen had never been shown.
    headless().pressKey("back");
    headless().advance(100);
    // A question and no leave: the press reached the play scene, and nothing is left before it is
    // answered.
    ASSERT_EQ(headless().alerts().shown().size(), 1u);
    EXPECT_EQ(leaves(), 0);
}

TEST_F(GameStatsTest, ReplayAndMenuControls) {
    win(2, 30000);
    headless().advance(1000);
    ASSERT_TRUE(headless().tap(*shown(GameStats::REPLAY_FILE)));
    headless().advance(100);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
    EXPECT_FALSE(game().backNavigation.isLayer);

    // The play scene stayed current after the replay, so this opens a second win over it, with the
    // counters carried on.
    win(2, 30000);
    headless().advance(1000);
    ASSERT_TRUE(headless().tap(*shown(GameStats::MENU_FILE)));
    headless().advance(100);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(countPlayed("cancel-003.wav"), 1u);
    EXPECT_EQ(scenes().currentSceneName(), "LevelSelection2");
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
}

// The dispatcher as far as the win screen sees it.
class GameStatsAchievementTestBase : public GameStatsTest {
  protected:
    // Puts functions of the fixture in the dispatcher's place. They read the members when called,
    // so a test may set its index and list after this set-up, but must do so before the win screen
    // opens.
    void SetUp() override {
        GameStatsTest::SetUp();
        // Both are needed, an index and a stored list. With just the index nothing is announced
        // and it is kept.
        achievements_.shouldDispatchLocalAchievement = [this] { return index_.has_value() && descriptions_; };
        achievements_.unlockAchievementIndex = [this] { return index_; };
        achievements_.resetAchievementIndex = [this] { index_.reset(); };
        // The lookup is the dispatcher's own, on the list the test stored.
        achievements_.titleAt = [this](int position) {
            game().achievements.allAchievements = descriptions_;
            return game().achievements.titleAt(position);
        };
    }
    std::optional<int> index_;
    std::optional<nlohmann::json> descriptions_;
};

using GameStatsAchievementTest = GameStatsAchievementTestBase;

// The opacity a player sees: the object's own times every group's above it.
double shownAlpha(const engine::DisplayObject& object) {
    double alpha = object.alpha;
    // Walks up to the topmost group, which has no parent. An object at 0.5 in a group at 0.5 comes
    // out as 0.25, and one group at 0 hides everything below it.
    for (const engine::Group* g = object.parent(); g != nullptr; g = g->parent()) {
        alpha *= g->alpha;
    }
    return alpha;
}

TEST_F(GameStatsTest, TogglingTwiceRestoresEveryOpacity) {
    win(2, 30000);
    headless().advance(3000);
    // The local variable has the name of the method, so the call needs the explicit this.
    auto stats = this->stats();
    ASSERT_NE(stats, nullptr);
    // Title, subtitle, three stars, two lines, cup, banner, background.
    ASSERT_EQ(stats->toggledElements().size(), 10u);
    for (const auto& element : stats->toggledElements()) {
        // The baseline: every element must be fully visible first, or the return to 1 at the end
        // would prove nothing.
        ASSERT_DOUBLE_EQ(shownAlpha(*element), 1);
    }
    ASSERT_TRUE(headless().tap(*shown(GameStats::TOGGLE_FILE)));
    headless().advance(600);
    EXPECT_TRUE(stats->isToggleOn());
    for (const auto& element : stats->toggledElements()) {
        EXPECT_DOUBLE_EQ(shownAlpha(*element), 0);
    }
    for (const char* file :
         {GameStats::MENU_FILE, GameStats::REPLAY_FILE, GameStats::NEXT_FILE, GameStats::TOGGLE_FILE}) {
        ASSERT_NE(shown(file), nullptr) << file;
        // The four controls must stay visible, otherwise nothing could bring the content back.
        EXPECT_DOUBLE_EQ(shownAlpha(*shown(file)), 1) << file;
    }
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);  // the toggle's sound
    ASSERT_TRUE(headless().tap(*shown(GameStats::TOGGLE_FILE)));
    headless().advance(600);
    EXPECT_FALSE(stats->isToggleOn());
    for (const auto& element : stats->toggledElements()) {
        EXPECT_DOUBLE_EQ(shownAlpha(*element), 1);
    }
}

TEST_F(GameStatsAchievementTestBase, ToggleTappedDuringTheEntranceStaysOff) {
    descriptions_ = nlohmann::json::array({{{"title", "One"}}});
    index_ = 1;
    win(2, 30000);
    // 200 ms is in the middle of the entrance, while elements are still on their way in. Steps
    // that run later, such as those of the achievement notice, must not make anything visible
    // again.
    headless().advance(200);
    ASSERT_TRUE(headless().tap(*shown(GameStats::TOGGLE_FILE)));
    // Longer than the entrance and the notice together, so any late step has had its chance.
    headless().advance(4000);
    auto stats = this->stats();
    EXPECT_TRUE(stats->isToggleOn());
    for (const auto& element : stats->toggledElements()) {
        EXPECT_DOUBLE_EQ(shownAlpha(*element), 0);
    }
}

TEST_F(GameStatsTest, QuilletBannerSlidesInAndOpensItsStorePage) {
    win(2, 30000);
    auto picture = headless().findShownImage(GameStats::QUILLET_PICTURE);
    ASSERT_NE(picture, nullptr);
    // The banner's group starts centred half a screen to the left of the edge and ends in the
    // middle. It is the group that moves, so the picture's parent is measured.
    EXPECT_NEAR(picture->parent()->x, -W() / 2, 0.01);
    headless().advance(2500);
    EXPECT_NEAR(picture->parent()->x, W() / 2, 0.01);
    EXPECT_NEAR(picture->parent()->y, 0.75 * H(), 0.01);
    EXPECT_NE(headless().findShownText("MORE EASY, PLAY VELTIS!"), nullptr);
    ASSERT_TRUE(headless().tap(*picture));
    headless().advance(100);
    EXPECT_THAT(headless().platform().openedURLs(), ::testing::ElementsAre(kQuilletLink));
    EXPECT_EQ(headless().findShownImage(GameStats::ACHIEVEMENT_ICON_FILE), nullptr);
}

TEST_F(GameStatsTest, ContentToggledAwayTakesNoTapsWhileTheControlsStillDo) {
    win(2, 30000);
    headless().advance(2500);
    auto picture = headless().findShownImage(GameStats::QUILLET_PICTURE);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(headless().tap(*shown(GameStats::TOGGLE_FILE)));
    headless().advance(600);
    ASSERT_TRUE(stats()->isToggleOn());
    // Where the banner was, now seen through: nothing opens.
    ASSERT_TRUE(headless().tap(*picture));
    headless().advance(100);
    EXPECT_TRUE(headless().platform().openedURLs().empty());
    // The toggle brings it back, and then it opens the store again.
    ASSERT_TRUE(headless().tap(*shown(GameStats::TOGGLE_FILE)));
    headless().advance(600);
    ASSERT_TRUE(headless().tap(*picture));
    headless().advance(100);
    // Exactly one address in the list, so the earlier tap through the hidden banner did not open
    // anything belatedly either.
    EXPECT_THAT(headless().platform().openedURLs(), ::testing::ElementsAre(kQuilletLink));
}

TEST_F(GameStatsAchievementTest, AnnouncesTheUnlockOnceThenShowsQuillet) {
    descriptions_ = nlohmann::json::array(
        {{{"id", "A1"}, {"title", "Tutorial done"}}, {{"id", "A2"}, {"title", "Réussir dix niveaux"}}});
    // Positions count from 1, so 2 means the second entry. The test looks for its title in
    // capitals, accent included.
    index_ = 2;
    win(2, 30000);
    const auto unlockSound = [&] { return countPlayed("171670__tarv__success-2.wav"); };
    // findImages also finds objects that are not visible yet, which findShownImage would miss; the
    // picture is built at once but shown later.
    auto icon = headless().findImages(GameStats::ACHIEVEMENT_ICON_FILE);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_FALSE(icon[0]->isShown());
    // Cleared as soon as the screen has taken it, before anything is visible, so leaving early
    // cannot make the same unlock appear twice.
    EXPECT_FALSE(index_.has_value());
    // Nothing is heard at 380 ms and the sound has played by 440, in step with the picture
    // becoming visible.
    headless().advance(380);
    EXPECT_EQ(unlockSound(), 0u);
    headless().advance(60);
    EXPECT_EQ(unlockSound(), 1u);
    EXPECT_TRUE(icon[0]->isShown());
    headless().advance(3000);
    EXPECT_DOUBLE_EQ(icon[0]->xScale, 1);
    auto title = headless().findShownText("RÉUSSIR DIX NIVEAUX");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, 0.18 * W(), 0.01);
    EXPECT_DOUBLE_EQ(title->alpha, 1);
    EXPECT_NE(headless().findShownText("GAME CENTER ACHIEVEMENT"), nullptr);
    EXPECT_EQ(headless().findShownImage(GameStats::QUILLET_PICTURE), nullptr);

    ASSERT_TRUE(headless().tap(*shown(GameStats::NEXT_FILE)));
    headless().advance(100);
    win(2, 30000, 2);
    headless().advance(1000);
    // With the index used up, the second win has to fall back to the banner, and the count of the
    // unlock sound stays at one.
    EXPECT_NE(headless().findShownImage(GameStats::QUILLET_PICTURE), nullptr);
    EXPECT_EQ(headless().findShownImage(GameStats::ACHIEVEMENT_ICON_FILE), nullptr);
    EXPECT_EQ(unlockSound(), 1u);
}

TEST_F(GameStatsAchievementTest, WithoutStoredDescriptionsTheIndexWaitsForALaterWin) {
    index_ = 3;
    win(2, 30000);
    headless().advance(1000);
    EXPECT_NE(headless().findShownImage(GameStats::QUILLET_PICTURE), nullptr);
    // The index must survive this win untouched, or the unlock would be lost before its title
    // could be shown.
    EXPECT_EQ(index_, 3);
}

TEST_F(GameStatsAchievementTest, AListTooShortForThePositionGetsAGenericTitle) {
    descriptions_ = nlohmann::json::array({{{"id", "A1"}, {"title", "Tutorial done"}}});
    // The list has one entry, so position 12 has no title. The notice still appears, with general
    // words, and the index is cleared as usual.
    index_ = 12;
    win(2, 30000);
    headless().advance(3000);
    EXPECT_NE(headless().findShownText(game().texts.getText(GameStats::GENERIC_ACHIEVEMENT_KEY)), nullptr);
    // Makes sure that the key has real words behind it; otherwise the check above would also pass
    // on a screen that reads "undefined".
    EXPECT_NE(game().texts.getText(GameStats::GENERIC_ACHIEVEMENT_KEY), "undefined");
    EXPECT_FALSE(index_.has_value());
}

// The win screen wired to the game's own dispatcher, as the application registers it.
class GameStatsDispatcherTest : public GameStatsTest {
  protected:
    // Hands the screen the game's own dispatcher in place of the scripted functions, so these
    // tests cover the wiring between the two as well.
    WinScreenSettings winSettings() override { return winScreenSettings(game(), &game().achievements); }
};

TEST_F(GameStatsDispatcherTest, AnnouncesTheDispatchersUnlockAndClearsIt) {
    start();
    game_started_ = true;
    writeDocument(AchievementDispatcher::ALL_ACHIEVEMENTS_FILE,
                  R"([{"identifier": "VELTIS-ACH-1000001", "title": "First steps"},
                      {"identifier": "VELTIS-ACH-1000002", "title": "Ten levels"}])");
    // Being signed in and having a working connection are both set up before the win. The
    // responder answers every request with status 200, and the 100 ms give the check time to
    // finish.
    game().gameCenter.isLogged = true;
    headless().http().setResponder([](const engine::HttpRequest&) {
        engine::HttpResponse online;
        online.status = 200;
        return std::optional<engine::HttpResponse>(online);
    });
    game().internet.updateInternetStatus();
    headless().advance(100);
    ASSERT_TRUE(game().internet.isWorking());
    game().achievements.unlockAchievementIndex = 2;
    win(2, 30000);
    headless().advance(3000);
    EXPECT_NE(headless().findShownText("TEN LEVELS"), nullptr);
    EXPECT_FALSE(game().achievements.unlockAchievementIndex.has_value());
    // The test wrote the list only to disk, so its presence in memory shows that the dispatcher
    // loaded it on the way to the title.
    ASSERT_TRUE(game().achievements.allAchievements.has_value());
    EXPECT_EQ(game().achievements.allAchievements->size(), 2u);

    // Signed out: the index waits and Quillet shows, with its link from the settings.
    headless().pressKey("back");
    headless().advance(100);
    // The list is in memory and the connection still works, so signing out is the only thing that
    // can hold the notice back this time.
    game().gameCenter.isLogged = false;
    game().achievements.unlockAchievementIndex = 1;
    win(2, 30000);
    headless().advance(3000);
    auto picture = headless().findShownImage(GameStats::QUILLET_PICTURE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(game().achievements.unlockAchievementIndex, 1);
    ASSERT_TRUE(headless().tap(*picture));
    headless().advance(100);
    EXPECT_THAT(headless().platform().openedURLs(), ::testing::ElementsAre(kQuilletLink));
}

TEST(GameStatsText, UpperCaseCoversAccentedLetters) {
    EXPECT_EQ(GameStats::toUpper("Réussir dix niveaux à la suite, cœur"),
              "RÉUSSIR DIX NIVEAUX À LA SUITE, CŒUR");
    // The division sign lies among the accented small letters in the Latin-1 range, so shifting
    // the whole range would turn it into a multiplication sign. The capital of ÿ lies outside that
    // range, and the letter is left as it is.
    EXPECT_EQ(GameStats::toUpper("10 levels ÷ 2 ÿ"), "10 LEVELS ÷ 2 ÿ");
}

}  // namespace
}  // namespace veltis::game::testing
