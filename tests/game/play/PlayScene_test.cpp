// The play scene in the whole game: entry, swipes through the detector, the win and the
// out-of-moves flows with their timings and hand-overs, the buttons and the back key.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayLevelEnd.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;
constexpr const char* kBeginner = GameNavigator::BEGINNER_PACK;
constexpr const char* kInitial = GameNavigator::INITIAL_PACK;

// Every fixture level: row 1 "3 13 3" with two colour-3 pins on its ends, row 2 a lone 3 in
// column 2. Moving column 2 (up or down) solves it; swiping row 2 spends a move and changes
// nothing.
void solve(PlaySceneTest& t) {
    // Column 2 reads 13 over 3. One step up wraps round the two rows, so the 3 lands between the
    // pins' tiles and row 1 reads 3 3 3. This only starts the move; call rest() before looking at
    // the outcome.
    t.swipeCell(1, 2, UP);
}

class PlayScene : public PlaySceneTest {};

TEST_F(PlayScene, EntryShowsTheBudgetLevelNumberAndControls) {
    // The value is the highest open level of a pack: 2 opens beginner levels 1 and 2 but not 3. It
    // is saved before entry, as the buttons are set up then; a later save needs
    // PlayControls::updateSkipButtons.
    game->savedFiles.save({{"initialpack", 1}, {"beginnerpack", 2}, {"mediumpack", 1}, {"hardpack", 1}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    enterLevel(kBeginner, 2);
    PlayState& s = state();
    EXPECT_EQ(s.moveBudget, 3) << "the reference's moves";
    EXPECT_EQ(s.movesLeftText->text(), "03");
    EXPECT_EQ(s.levelIndexText->text(), "2");
    EXPECT_EQ(s.packSizeText->text(), "-3");
    // x is the centre of a text, so its sides are half a width away: the size text must begin 2
    // units to the right of where the index text ends.
    EXPECT_NEAR(s.packSizeText->x - s.packSizeText->width / 2,
                s.levelIndexText->x + s.levelIndexText->width / 2 + 2, 1e-9);
    EXPECT_TRUE(s.menuButton->isShown());
    EXPECT_TRUE(s.restartButton->isShown());
    EXPECT_TRUE(s.hintButton->isShown());
    EXPECT_TRUE(s.previousButton->isShown()) << "level 2 itself is open";
    EXPECT_FALSE(s.nextButton->isShown()) << "level 3 is still locked";
    EXPECT_FALSE(s.completedStar->isShown());
    EXPECT_FALSE(s.solvedStar->isShown());
    EXPECT_EQ(h->analytics().events().back(), "Game Play ground");
    EXPECT_EQ(e().backgroundColor().r, 1);
}

TEST_F(PlayScene, FourUnitDragDoesNothingFiveMoves) {
    enterLevel(kBeginner, 1);
    // Same cell and direction both times, so the distance alone decides: 4 units are not yet a
    // swipe, 5 are.
    swipeCell(1, 2, UP, 4);
    rest();
    EXPECT_EQ(state().movesMade, 0);
    swipeCell(1, 2, UP, 5);
    rest();
    EXPECT_EQ(state().movesMade, 1);
}

TEST_F(PlayScene, SwipeAnswersInItsOwnFrame) {
    enterLevel(kBeginner, 1);
    h->advance(500);
    // Tile 1 has to lie in column 2, the one swiped below. The reference reads the live square, so
    // its y follows the scene.
    const auto& square = *state().tileViews[1].square;
    const double y0 = square.y;
    const engine::Point from = cellCentre(1, 2);
    // The touches are sent one by one because swipeCell() runs further frames after the release,
    // which would hide a late answer.
    h->touch(engine::TouchPhase::Began, from.x, from.y);
    h->advanceFrames(1);
    h->touch(engine::TouchPhase::Ended, from.x, from.y - 20);
    const auto drawsBefore = e().drawCount();
    h->advanceFrames(1);
    EXPECT_LT(square.y, y0) << "the frame that handled the swipe shows the tile moving";
    EXPECT_GT(e().drawCount(), drawsBefore);
}

TEST_F(PlayScene, ABoardAtRestRebuildsNoPictureUntilTheNextSwipe) {
    enterLevel(kBeginner, 1);
    // The board has to move once first, so that coming to rest is tested and not just a scene that
    // never moved.
    swipeCell(2, 2, RIGHT);
    rest();
    h->advance(1000);
    const auto builds = e().pictureBuildCount();
    h->advance(2000);
    // Only the first frame, which the harness marks as changed.
    EXPECT_EQ(e().pictureBuildCount(), builds + 1);
    swipeCell(2, 2, RIGHT);
    // One build came from the idle stretch and one more could be a frame the harness marks, so
    // only a count beyond builds + 2 shows the move itself redrawing.
    EXPECT_GT(e().pictureBuildCount(), builds + 2);
    // No rest() first: a move counts as soon as the swipe is handled, not when the tiles arrive.
    EXPECT_EQ(state().movesMade, 2);
}

TEST_F(PlayScene, WinRecordsUnlocksAndShowsTheWinScreenASecondAfterRest) {
    enterLevel(kBeginner, 1);
    // Two idle seconds before the first swipe. elapsedtime must come out above 2000, which shows
    // that the clock also counts the time before any move.
    h->advance(2000);
    // A wasted move, so that the record must say 2 and not just the one move that solves.
    swipeCell(2, 2, LEFT);
    rest();
    solve(*this);
    rest();
    const double restAt = h->now();
    EXPECT_TRUE(state().isLevelEnding());
    EXPECT_EQ(countPlayed(SoundDispatcher::SOUND_PINS), 2) << "both pins turned lit";
    EXPECT_EQ(countPlayed(SoundDispatcher::SOUND_GAME_RUBIC_CUB), 4) << "two moves, each with its re-entry";
    // Recorded and unlocked at once, before the win screen.
    const auto scoring = h->loadDocument("scoring");
    ASSERT_TRUE(scoring.has_value());
    ASSERT_EQ(scoring->size(), 1u);
    EXPECT_EQ((*scoring)[0]["levelid"], "beginner-001");
    EXPECT_EQ((*scoring)[0]["moves"], 2);
    EXPECT_EQ((*h->loadDocument("topunlocklevel"))["beginnerpack"], 2);
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
    // 900 ms and then 200 more bracket the delay: absent at 900, there by 1100. The 40 ms
    // tolerance on the arrival time leaves room for whole frames.
    h->advance(900);
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
    h->advance(200);
    const Entered* stats = lastEntered("GameStats");
    ASSERT_NE(stats, nullptr);
    EXPECT_NEAR(stats->didMs - restAt, 1000, 40);
    EXPECT_EQ(stats->params.data["moves"], 2);
    EXPECT_GT(stats->params.data["elapsedtime"].get<double>(), 2000);
    EXPECT_EQ(e().scenes().overlayName(), "GameStats");
    EXPECT_FALSE(state().movesGroup->isShown());
    const std::string chime = proto::CHIME_FILE;
    const auto played = h->audio().played();
    // About 100 ms into the win screen the chime must still be silent; 550 ms later its mark at
    // 500 ms has passed.
    EXPECT_TRUE(std::none_of(played.begin(), played.end(), [&](const auto& p) { return p.file == chime; }));
    h->advance(550);
    const auto after = h->audio().played();
    const auto it = std::find_if(after.begin(), after.end(), [&](const auto& p) { return p.file == chime; });
    ASSERT_NE(it, after.end());
    EXPECT_EQ(it->channel, 1);
    EXPECT_NEAR(it->timeMs - stats->didMs, 500, 40);
}

TEST_F(PlayScene, AchievementRulesRunHalfASecondAfterRestBeforeTheWinScreen) {
    // Nine levels done already: the win makes ten, which the second achievement asks for.
    for (int i = 1; i <= 8; ++i) {
        // Eight initial levels here and hard-001 below make nine distinct records. beginner-001 is
        // not among them, so winning it adds a tenth instead of updating one.
        game->scoring.updateLevel("initial-00" + std::to_string(i), 5, 30000);
    }
    game->scoring.updateLevel("hard-001", 5, 30000);
    game->gameCenter.isLogged = true;
    h->http().setResponder([](const engine::HttpRequest&) {
        engine::HttpResponse ok;
        ok.status = 200;
        return std::optional<engine::HttpResponse>(ok);
    });
    enterLevel(kBeginner, 1);
    // Gives the connection check time to receive the 200 answer set up above.
    h->advance(100);
    ASSERT_TRUE(game->internet.isWorking());
    solve(*this);
    rest();
    // Checks at 450 and 550 ms after rest bracket the half second; the win screen is still absent
    // at 550 and there by 1050, so the rules ran first.
    h->advance(450);
    EXPECT_FALSE(game->achievements.unlockAchievementIndex.has_value());
    h->advance(100);
    EXPECT_EQ(game->achievements.unlockAchievementIndex, 2) << "ten levels done";
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
    h->advance(500);
    EXPECT_NE(lastEntered("GameStats"), nullptr);
}

TEST_F(PlayScene, ElapsedTimeIncludesTheHint) {
    enterLevel(kBeginner, 1);
    tapButton(state().hintButton);
    ASSERT_EQ(e().scenes().overlayName(), "HintLayer");
    // Twenty seconds pass under the overlay and the total must exceed them, so the hint does not
    // pause the clock.
    h->advance(20000);
    e().scenes().hideOverlay();
    // The test plays the hint layer's part: it closes the overlay, then runs the action the scene
    // handed over, after which swipes count again.
    lastEntered("HintLayer")->params.action("resumeFunction")();
    solve(*this);
    rest();
    h->advance(1100);
    ASSERT_NE(lastEntered("GameStats"), nullptr);
    EXPECT_GT(lastEntered("GameStats")->params.data["elapsedtime"].get<double>(), 20000);
}

TEST_F(PlayScene, HintStopsSwipesUntilItsResumeAction) {
    enterLevel(kBeginner, 1);
    tapButton(state().hintButton);
    EXPECT_EQ(h->analytics().events().back(), "Hasket display hint");
    // The same swipe is tried before and after the resume, so only the hint can explain why the
    // first one is not counted.
    swipeCell(2, 2, LEFT);
    rest();
    EXPECT_EQ(state().movesMade, 0);
    e().scenes().hideOverlay();
    lastEntered("HintLayer")->params.action("resumeFunction")();
    swipeCell(2, 2, LEFT);
    rest();
    EXPECT_EQ(state().movesMade, 1);
}

TEST_F(PlayScene, LevelThatStartsSolvedIsWonAfterTheFirstMove) {
    enterLevel(kInitial, 8);
    // Waiting alone must neither end the level nor light a pin: joined pins are judged when a move
    // comes to rest.
    h->advance(3000);
    EXPECT_FALSE(state().isLevelEnding());
    EXPECT_FALSE(state().pins[0].lit.image->isVisible);
    swipeCell(2, 2, RIGHT);
    rest();
    EXPECT_TRUE(state().isLevelEnding());
    h->advance(1100);
    EXPECT_NE(lastEntered("GameStats"), nullptr);
}

TEST_F(PlayScene, NoMoreMovesOpensTheOverlayHalfASecondAfterRest) {
    enterLevel(kBeginner, 1);
    // Row 2 swipes spend moves without solving: 3 allowed, 3 spent, 0 left.
    for (int i = 0; i < 3; ++i) {
        swipeCell(2, 2, LEFT);
        rest();
    }
    EXPECT_EQ(state().movesLeftText->text(), "00");
    const double restAt = h->now();
    EXPECT_TRUE(state().isLevelEnding());
    h->advance(450);
    EXPECT_EQ(lastEntered("GameOverLayer"), nullptr);
    h->advance(100);
    const Entered* over = lastEntered("GameOverLayer");
    ASSERT_NE(over, nullptr);
    EXPECT_NEAR(over->didMs - restAt, 500, 40);
    EXPECT_EQ(timesEntered("GameOverLayer"), 1);
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
    // Its action restarts the level with the whole budget.
    over->params.action("callBack")();
    h->advanceFrames(1);
    // The test does not hide this overlay itself, so an empty name shows that it went away with
    // the restart action.
    EXPECT_EQ(e().scenes().overlayName(), "");
    EXPECT_EQ(state().movesLeft, 3);
    EXPECT_EQ(state().movesMade, 0);
    EXPECT_FALSE(state().isLevelEnding());
    // Solving now shows that swipes are heard after the restart and that the level can end a
    // second time.
    solve(*this);
    rest();
    EXPECT_TRUE(state().isLevelEnding());
}

TEST_F(PlayScene, LastAllowedMoveThatSolvesIsAWin) {
    enterLevel(kBeginner, 1);
    swipeCell(2, 2, LEFT);
    rest();
    swipeCell(2, 2, LEFT);
    rest();
    // The third of 3 moves both empties the budget and solves the level; the win has to take
    // precedence.
    solve(*this);
    rest();
    EXPECT_EQ(state().movesLeftText->text(), "00");
    // Long enough for both delays, 500 ms for out of moves and 1000 ms for the win, so a missing
    // GameOverLayer is a real absence.
    h->advance(1500);
    ASSERT_NE(lastEntered("GameStats"), nullptr);
    EXPECT_EQ(lastEntered("GameStats")->params.data["moves"], 3);
    EXPECT_EQ(lastEntered("GameOverLayer"), nullptr);
}

TEST_F(PlayScene, ButtonsIgnoreTapsWhileTheLevelEnds) {
    enterLevel(kBeginner, 1);
    solve(*this);
    rest();
    PlayState& s = state();
    ASSERT_TRUE(s.isLevelEnding());
    const auto level = nav().currentLevel;
    for (const auto& button : {s.restartButton, s.nextButton, s.previousButton, s.menuButton, s.hintButton}) {
        // A hidden button has nothing to ignore, so only the shown ones are tapped.
        if (button->isShown()) {
            tapButton(button);
        }
    }
    EXPECT_EQ(nav().currentLevel, level);
    EXPECT_EQ(e().scenes().currentSceneName(), "proto");
    EXPECT_EQ(lastEntered("HintLayer"), nullptr);
    EXPECT_TRUE(s.isLevelEnding());
    // A restart would have set this back to 0, and a skip would have changed the level compared
    // above.
    EXPECT_EQ(s.movesMade, 1);
}

TEST_F(PlayScene, WinScreenActionsResumePlay) {
    enterLevel(kBeginner, 1);
    solve(*this);
    rest();
    h->advance(1100);
    const Entered* stats = lastEntered("GameStats");
    ASSERT_NE(stats, nullptr);
    // Replay: the personal best (1 move) is the new budget.
    e().scenes().hideOverlay();
    stats->params.action("refreshFunction")();
    h->advanceFrames(1);
    EXPECT_EQ(state().moveBudget, 1);
    EXPECT_EQ(state().movesLeftText->text(), "01");
    EXPECT_TRUE(state().movesGroup->isShown());
    // Which star it is depends on how moves and time rate against the reference, so either one is
    // accepted.
    EXPECT_TRUE(state().solvedStar->isShown() || state().completedStar->isShown());
    EXPECT_TRUE(state().nextButton->isShown()) << "level 2 is open now";
    solve(*this);
    rest();
    h->advance(1100);
    // Next level.
    e().scenes().hideOverlay();
    // Looked up again because the second win entered GameStats anew, with its own actions.
    lastEntered("GameStats")->params.action("resumeFunction")();
    h->advanceFrames(1);
    EXPECT_EQ(nav().currentLevelIndex, 2);
    EXPECT_EQ(state().level, nav().currentLevel);
    EXPECT_EQ(state().levelIndexText->text(), "2");
    // A counted move shows that the scene listens on the new level, and a row 2 swipe leaves it
    // unsolved for the solve() that follows.
    swipeCell(2, 2, LEFT);
    rest();
    EXPECT_EQ(state().movesMade, 1);
    // Quit.
    solve(*this);
    rest();
    h->advance(1100);
    e().scenes().hideOverlay();
    // Quitting does not advance the navigator: the selection screen is given level 2, the one just
    // played.
    lastEntered("GameStats")->params.action("quitFunction")();
    h->advanceFrames(1);
    EXPECT_EQ(e().scenes().currentSceneName(), "LevelSelection2");
    EXPECT_EQ(lastEntered("LevelSelection2")->params.data["mode"], "play");
    EXPECT_EQ(lastEntered("LevelSelection2")->params.data["id"], "beginner-002");
    // The level record itself, not its index in the pack.
    EXPECT_EQ(lastEntered("LevelSelection2")->params.data["level"], nav().currentLevel->serialize());
    EXPECT_EQ(lastEntered("LevelSelection2")->params.data["level"]["levelID"], "beginner-002");
}

TEST_F(PlayScene, StarsFollowTheRating) {
    // The reference of every fixture level: 3 moves in 60 s.
    struct Case {
        int level;
        int moves;
        double ms;
        bool completed, solved;
    };
    // Against that reference, 2 moves in 30 s beats both numbers and earns completedStar; 5 moves
    // in 30 s earns only solvedStar; 5 moves in 2 s earns completedStar again, so great speed
    // makes up for extra moves.
    for (const Case& c :
         {Case{1, 2, 30000, true, false}, Case{2, 5, 30000, false, true}, Case{3, 5, 2000, true, false}}) {
        game->scoring.updateLevel("beginner-00" + std::to_string(c.level), c.moves, c.ms);
        enterLevel(kBeginner, c.level);
        EXPECT_EQ(state().completedStar->isShown(), c.completed) << c.moves << " moves in " << c.ms;
        EXPECT_EQ(state().solvedStar->isShown(), c.solved) << c.moves << " moves in " << c.ms;
        // The scene is left and then removed, so the next turn enters a newly built one.
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
    enterLevel(GameNavigator::HARD_PACK, 1);
    EXPECT_FALSE(state().completedStar->isShown()) << "never solved";
    EXPECT_FALSE(state().solvedStar->isShown());
}

TEST_F(PlayScene, FirstLevelShowsPreviousOnlyWhenTheLastIsOpen) {
    enterLevel(kBeginner, 1);
    EXPECT_FALSE(state().previousButton->isShown());
    // Saved with the scene already open, so it has to be told through updateSkipButtons. Level 3
    // is the pack's last, and previous from level 1 wraps round to it.
    game->savedFiles.save({{"initialpack", 1}, {"beginnerpack", 3}, {"mediumpack", 1}, {"hardpack", 1}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    PlayControls::updateSkipButtons(scene());
    ASSERT_TRUE(state().previousButton->isShown());
    tapButton(state().previousButton);
    EXPECT_EQ(nav().currentLevelIndex, 3);
    EXPECT_EQ(state().levelIndexText->text(), "3");
    EXPECT_EQ(h->analytics().events().back(), "Hasket previous game");
    ASSERT_TRUE(state().nextButton->isShown()) << "from the last level next wraps to level 1";
    tapButton(state().nextButton);
    EXPECT_EQ(nav().currentLevelIndex, 1);
    EXPECT_EQ(h->analytics().events().back(), "Hasket next game");
}

TEST_F(PlayScene, RestartMidMoveAbandonsIt) {
    enterLevel(kBeginner, 1);
    swipeCell(1, 2, UP);
    // Guards the test itself: were the board already at rest here, the restart would have nothing
    // to abandon.
    ASSERT_FALSE(PlayMoves::isBoardAtRest(state()));
    tapButton(state().restartButton);
    EXPECT_TRUE(state().pendingTiles.empty());
    EXPECT_TRUE(state().reentryCells.empty());
    EXPECT_EQ(state().movesMade, 0);
    h->advance(1000);
    // The abandoned swipe was the solving one, so an ending here would mean that it still landed.
    EXPECT_FALSE(state().isLevelEnding());
    EXPECT_EQ(state().grid.tileAt(1, 2)->colorIndex, 13) << "the new board starts as the level does";
    for (std::size_t i = 0; i < state().tileViews.size(); ++i) {
        const GameTile& t = state().grid.tiles[i];
        // Compared exactly, without a tolerance: no offset from the abandoned move may remain.
        EXPECT_EQ(state().tileViews[i].square->x, cellCentre(t.tileRow, t.tileColumn).x);
        EXPECT_EQ(state().tileViews[i].square->y, cellCentre(t.tileRow, t.tileColumn).y);
    }
    EXPECT_EQ(h->analytics().events().back(), "Refresh game");
    EXPECT_EQ(countPlayed(SoundDispatcher::SOUND_PROTO_PAUSE), 1);
}

TEST_F(PlayScene, MenuLeavesToLevelSelection) {
    enterLevel(kBeginner, 1);
    // Unlike the back key, the menu button leaves without asking first.
    tapButton(state().menuButton);
    EXPECT_EQ(e().scenes().currentSceneName(), "LevelSelection2");
}

TEST_F(PlayScene, BackKeyAsksThenLeavesAndClosesAnOverlayFirst) {
    enterLevel(kBeginner, 1);
    tapButton(state().hintButton);
    h->advance(300);
    h->pressKey("back");
    h->advanceFrames(2);
    EXPECT_EQ(e().scenes().overlayName(), "") << "back closes the hint only";
    EXPECT_TRUE(h->alerts().shown().empty());
    h->pressKey("back");
    h->advanceFrames(2);
    ASSERT_EQ(h->alerts().shown().size(), 1u);
    // Answer 1 is the choice that leaves the scene.
    h->alerts().answer(1);
    h->advanceFrames(2);
    EXPECT_EQ(e().scenes().currentSceneName(), "LevelSelection2");
}

TEST_F(PlayScene, EnteredAgainWithoutBeingRemovedBuildsOneScreen) {
    enterLevel(kBeginner, 1);
    // No rest() here: the scene is left with a move under way and is not removed, so the second
    // entry meets the old screen and the old move.
    swipeCell(2, 2, LEFT);
    e().scenes().gotoScene("PackSelection");
    h->advance(500);
    enterLevel(kBeginner, 2);
    // A second screen built over the first would give 2 here and 8 tile views below.
    EXPECT_EQ(h->findTexts("MOVES").size(), 1u);
    EXPECT_EQ(h->findImages(PlayControls::RESTART_BUTTON).size(), 1u);
    EXPECT_EQ(state().tileViews.size(), 4u);
    swipeCell(2, 2, LEFT);
    rest();
    EXPECT_EQ(state().movesMade, 1);
    EXPECT_EQ(state().levelIndexText->text(), "2");
}

TEST_F(PlayScene, AfterAnOverlayClosesItselfBackAsksAndLeaves) {
    enterLevel(kBeginner, 1);
    for (int i = 0; i < 3; ++i) {
        swipeCell(2, 2, LEFT);
        rest();
    }
    h->advance(600);
    ASSERT_EQ(e().scenes().overlayName(), "GameOverLayer");
    // The overlay goes away through its own action, not the back key. The next back press must
    // then reach the scene and raise the alert instead of being spent on the closed overlay.
    lastEntered("GameOverLayer")->params.action("callBack")();
    h->advanceFrames(2);
    h->pressKey("back");
    h->advanceFrames(2);
    ASSERT_EQ(h->alerts().shown().size(), 1u);
    h->alerts().answer(1);
    h->advanceFrames(2);
    EXPECT_EQ(e().scenes().currentSceneName(), "LevelSelection2");
}

// ---- the tutorial

struct TutorialHandOver {
    int level;
    const char* page;
};

class TutorialWin : public PlaySceneTest, public ::testing::WithParamInterface<TutorialHandOver> {};

TEST_P(TutorialWin, HandsOverToItsPageWithTheNavigatorAdvanced) {
    const auto [level, page] = GetParam();
    enterLevel(kInitial, level, true);
    EXPECT_FALSE(state().movesGroup->isShown());
    EXPECT_FALSE(state().levelNumberGroup->isShown());
    EXPECT_FALSE(state().menuButton->isShown());
    EXPECT_FALSE(state().restartButton->isShown());
    solve(*this);
    rest();
    // Nothing may show at 450 ms after rest; the page has to be there by 1050 ms.
    h->advance(450);
    EXPECT_EQ(lastEntered(page), nullptr);
    h->advance(600);
    const Entered* entered = lastEntered(page);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->params.data["shouldGotoSetting"], false);
    EXPECT_EQ(nav().currentLevelIndex, level + 1);
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
}

// The pages do not follow the level order: level 2 leads to TutorialLayer5 and level 3 to
// TutorialLayer4.
INSTANTIATE_TEST_SUITE_P(Pages, TutorialWin,
                         ::testing::Values(TutorialHandOver{1, "TutorialLayer3"},
                                           TutorialHandOver{2, "TutorialLayer5"},
                                           TutorialHandOver{3, "TutorialLayer4"}));

class TutorialInPlace : public PlaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialInPlace, GoesOnToTheNextLevelAfterOneAndAHalfSeconds) {
    const int level = GetParam();
    enterLevel(kInitial, level, true);
    solve(*this);
    rest();
    // Checks at 1400 and 1600 ms after rest bracket the delay. The play scene itself loads the
    // next level, so it also has to start taking swipes again.
    h->advance(1400);
    EXPECT_EQ(nav().currentLevelIndex, level);
    h->advance(200);
    EXPECT_EQ(nav().currentLevelIndex, level + 1);
    EXPECT_FALSE(state().isLevelEnding());
    // Still hidden, because going on in place keeps the tutorial look.
    EXPECT_FALSE(state().movesGroup->isShown());
    EXPECT_EQ(lastEntered("GameStats"), nullptr);
    swipeCell(2, 2, LEFT);
    rest();
    EXPECT_EQ(state().movesMade, 1) << "listening again";
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialInPlace, ::testing::Values(4, 5, 6));

TEST_F(PlayScene, TutorialNeverRunsOutOfMoves) {
    enterLevel(kInitial, 6, true);
    // Five moves on a budget of 3: movesLeft stops at 0 and does not reach -2, while movesMade
    // keeps counting.
    for (int i = 0; i < 5; ++i) {
        swipeCell(2, 2, LEFT);
        rest();
    }
    EXPECT_EQ(state().movesLeft, 0);
    EXPECT_EQ(state().movesMade, 5);
    // Twice the half second after which GameOverLayer opens in normal play.
    h->advance(1000);
    EXPECT_EQ(lastEntered("GameOverLayer"), nullptr);
    EXPECT_FALSE(state().isLevelEnding());
}

TEST_F(PlayScene, TutorialLevelSevenEndsThroughTheWinScreen) {
    enterLevel(kInitial, 7, true);
    solve(*this);
    rest();
    h->advance(1100);
    EXPECT_NE(lastEntered("GameStats"), nullptr);
    // The win switches the tutorial mode off, unlike levels 4 to 6, which carry on in it.
    EXPECT_FALSE(nav().isModeTutorial);
}

TEST_F(PlayScene, TutorialBackKeyLeavesToHome) {
    enterLevel(kInitial, 2, true);
    h->pressKey("back");
    h->advanceFrames(2);
    ASSERT_EQ(h->alerts().shown().size(), 1u);
    h->alerts().answer(1);
    h->advanceFrames(2);
    // In the tutorial the back key leads to GameHome; in normal play it leads to LevelSelection2.
    EXPECT_EQ(e().scenes().currentSceneName(), "GameHome");
    EXPECT_FALSE(game->backNavigation.callCleanBeforeRemove) << "emptied once it has run";
}

}  // namespace
}  // namespace veltis::game::testing
