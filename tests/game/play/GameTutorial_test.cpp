// The guidance over the first seven levels of the initial pack, as the play scene shows it.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/tutorial/GameTutorial.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;
constexpr const char* kInitial = GameNavigator::INITIAL_PACK;

// Reads the guidance through the play scene that is currently open. label() and hand() dereference
// the tutorial's pointers, so call them only once the guidance has created these objects; a test
// where they may be null has to use the pointers themselves.
class Guidance : public PlaySceneTest {
  protected:
    GameTutorial& tutorial() { return scene().tutorial(); }
    const engine::Text& label() { return *tutorial().label(); }
    const engine::Image& hand() { return *tutorial().hand(); }
    int timesShown(const std::string& text) { return static_cast<int>(h->findTexts(text).size()); }
    // The hand's start: the anchor (top centre) on the tile's centre, 20% of its height up and
    // 30% of its width right.
    engine::Point handStart(int row, int column) {
        const engine::Point c = cellCentre(row, column);
        return {c.x + GameTutorial::HAND_SIZE * 0.3, c.y - GameTutorial::HAND_SIZE * 0.2};
    }
    // Takes a point in time, not a duration, and does nothing if that point has passed. The tests
    // build it from systemTimeMs(), so that clock and now() have to agree.
    void runUntil(double frameTimeMs) {
        if (frameTimeMs > h->now()) {
            h->advance(frameTimeMs - h->now());
        }
    }
    // Frame times at which the hand was put back on its start to begin a sweep.
    std::vector<double> sweepStarts(double startY, double forMs) {
        std::vector<double> starts;
        // A hand already on its start counts as seen, so a sweep that began before the call is not
        // reported.
        bool wasAtStart = hand().isShown() && hand().y == startY;
        const double until = h->now() + forMs;
        while (h->now() < until) {
            h->advanceFrames(1);
            // The low alpha limits a hit to a hand that is only beginning to appear. The line that
            // updates wasAtStart leaves alpha out, so a hand that waits on its start for several
            // frames while it fades in is counted once.
            const bool isAtStart = hand().isShown() && hand().y == startY && hand().alpha < 0.2;
            if (isAtStart && !wasAtStart) {
                starts.push_back(e().systemTimeMs());
            }
            wasAtStart = hand().isShown() && hand().y == startY;
        }
        return starts;
    }
};

TEST_F(Guidance, LevelOneFadesItsInstructionInAfterHalfASecond) {
    // Read before the level is entered, so that the delays are measured from the entry itself.
    const double base = e().systemTimeMs();
    enterLevel(kInitial, 1, true);
    // The checks at 480 and 520 ms bracket the half second: nothing may show at the first, and the
    // text must be there, still almost transparent, at the second.
    runUntil(base + 500 - 20);
    EXPECT_EQ(label().text(), "");
    EXPECT_FALSE(hand().isShown());
    runUntil(base + 500 + 20);
    EXPECT_EQ(label().text(), "Move the red tile down");
    EXPECT_LT(label().alpha, 0.1) << "level 1 always fades in from nothing";
    EXPECT_NEAR(label().x, e().contentWidth() / 2, 1e-9);
    EXPECT_NEAR(label().y, e().contentHeight() * 0.2, 1e-9);
    EXPECT_EQ(label().font(), "Eraser");
    runUntil(base + 1500 + 40);
    EXPECT_EQ(label().alpha, 1);
}

TEST_F(Guidance, LevelOneSweepsDownThreeTimesFromHalfASecond) {
    const double base = e().systemTimeMs();
    enterLevel(kInitial, 1, true);
    const engine::Point start = handStart(1, 2);
    // A fourth sweep would begin at 500 + 3 * 3750 = 11750 ms, inside this window, so finding
    // exactly three also shows that the hand stops.
    const auto sweeps = sweepStarts(start.y, 12000);
    ASSERT_EQ(sweeps.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // Expected at 500, 4250 and 8000 ms after entry. The tolerance allows for starts that can
        // only be seen on a frame.
        EXPECT_NEAR(sweeps[k], base + 500 + 3750.0 * static_cast<double>(k), 34) << "sweep " << k + 1;
    }
    EXPECT_EQ(hand().x, start.x);
    EXPECT_EQ(hand().y, start.y + 40) << "each sweep goes down by one tile";
    EXPECT_EQ(hand().alpha, 0);
}

TEST_F(Guidance, LaterLevelsShowTheirInstructionAfterOneSecondAndTheHandAtOnce) {
    struct Case {
        int level;
        const char* text;
        bool hasHand;
        int row, column;
    };
    for (const Case& c :
         {Case{2, "Push the red tile up", true, 1, 2}, Case{3, "Move the red tile to the left", true, 1, 2},
          Case{4, "Move the red tile to the right", true, 1, 2},
          Case{5, "Move the green tile down", true, 1, 2},
          Case{6, "Push tiles to find the good path", false, 0, 0}}) {
        const double base = e().systemTimeMs();
        enterLevel(kInitial, c.level, true);
        // Checked straight after entry, with no time advanced: unlike level 1, the hand does not
        // wait for the text.
        EXPECT_EQ(hand().isShown(), c.hasHand) << c.level;
        if (c.hasHand) {
            EXPECT_EQ(hand().x, handStart(c.row, c.column).x);
        }
        runUntil(base + 960);
        EXPECT_NE(label().text(), c.text);
        runUntil(base + 1040);
        EXPECT_EQ(label().text(), c.text) << c.level;
        // The scene is left first and then removed, so the next case does not go on with this
        // one's scene and guidance.
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
}

TEST_F(Guidance, HandMovesAlongItsDirection) {
    struct Case {
        int level;
        double dx, dy;
    };
    for (const Case& c : {Case{2, 0, -40}, Case{3, -40, 0}, Case{4, 40, 0}, Case{5, 0, 40}}) {
        enterLevel(kInitial, c.level, true);
        const engine::Point start = handStart(1, 2);
        // Sweeps start 3750 ms apart and the first begins on entry. At 3100 ms it has finished its
        // travel and the next has not put the hand back, so the hand stands one tile, 40 units,
        // from its start.
        h->advance(3100);
        EXPECT_EQ(hand().x, start.x + c.dx) << c.level;
        EXPECT_EQ(hand().y, start.y + c.dy) << c.level;
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
}

TEST_F(Guidance, LevelSevenAndLaterAndOtherPacksShowNothing) {
    struct Case {
        const char* pack;
        int level;
    };
    for (const Case& c : {Case{kInitial, 7}, Case{kInitial, 8}, Case{GameNavigator::BEGINNER_PACK, 1}}) {
        // Only level 7 is entered as part of the tutorial; the other two cases are entered outside
        // it.
        enterLevel(c.pack, c.level, c.level == 7);
        h->advance(4000);
        const auto& label = scene().tutorial().label();
        // Either state will do: a label that was never created, or one that exists without text.
        // These locals hide the fixture's label() and hand(), which would dereference a null
        // pointer.
        EXPECT_TRUE(!label || label->text().empty()) << c.pack << " " << c.level;
        const auto& hand = scene().tutorial().hand();
        EXPECT_TRUE(!hand || !hand->isShown()) << c.pack << " " << c.level;
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
}

TEST_F(Guidance, SolvingWhileTheHandMovesHidesItAndFadesTheInstruction) {
    enterLevel(kInitial, 2, true);
    h->advance(2000);
    ASSERT_TRUE(hand().isShown());
    ASSERT_EQ(label().alpha, 1);
    // This one move solves level 2, which is what ends the guidance early.
    swipeCell(1, 2, UP);
    rest();
    EXPECT_FALSE(hand().isShown());
    h->advance(250);
    // The wide range only asks that the fade is under way at 250 ms; by 550 ms it must be complete
    // and the text cleared.
    EXPECT_GT(label().alpha, 0.2);
    EXPECT_LT(label().alpha, 0.8);
    h->advance(300);
    EXPECT_EQ(label().alpha, 0);
    EXPECT_EQ(label().text(), "");
}

TEST_F(Guidance, PlayingLevelThreeOutsideTheTutorialStillGuides) {
    enterLevel(kInitial, 3, false);
    h->advance(1100);
    EXPECT_EQ(label().text(), "Move the red tile to the left");
    EXPECT_TRUE(hand().isShown());
    EXPECT_TRUE(state().movesGroup->isShown()) << "the display is shown outside the tutorial";
}

TEST_F(Guidance, RestartShowsTheGuidanceOnceFromTheBeginning) {
    enterLevel(kInitial, 2, false);
    // Long enough for the instruction to be up and the first sweep started, so the restart has
    // running guidance to cancel.
    h->advance(2000);
    const auto oldLabel = tutorial().label();
    const engine::Point start = handStart(1, 2);
    h->tapAt(state().restartButton->x, state().restartButton->y);
    h->advanceFrames(1);
    const double restartedAt = e().systemTimeMs();
    EXPECT_EQ(label().alpha, 0);
    EXPECT_EQ(tutorial().label(), oldLabel) << "the same label, reused";
    EXPECT_EQ(hand().y, start.y);
    const auto sweeps = sweepStarts(start.y, 12000);
    // The first sweep began with the restart; two more follow, and none of the old guidance.
    ASSERT_EQ(sweeps.size(), 2u);
    EXPECT_NEAR(sweeps[0], restartedAt + 3750, 34);
    EXPECT_NEAR(sweeps[1], restartedAt + 7500, 34);
    // Counts the text objects with this wording, so a second label beside the reused one would
    // show up here.
    EXPECT_EQ(timesShown("Push the red tile up"), 1);
}

TEST_F(Guidance, NextLevelDuringASweepLeavesNoHandOfTheOldLevel) {
    // Saved before the level is entered, so that level 7 is already unlocked when the next button
    // is tapped.
    game->savedFiles.save({{"initialpack", 8}, {"beginnerpack", 1}, {"mediumpack", 1}, {"hardpack", 1}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    enterLevel(kInitial, 6, false);
    h->advance(1500);
    ASSERT_EQ(label().text(), "Push tiles to find the good path");
    tapButton(state().nextButton);
    EXPECT_EQ(nav().currentLevelIndex, 7);
    EXPECT_EQ(label().alpha, 0);
    // Well past the one second after which the earlier levels show their text, so a late
    // instruction would have appeared.
    h->advance(3000);
    EXPECT_EQ(label().alpha, 0) << "level 7 shows no instruction";
    EXPECT_FALSE(hand().isShown());
}

TEST_F(Guidance, LeavingCancelsTheGuidance) {
    enterLevel(kInitial, 1, false);
    // Leaves before the 500 ms mark, while both the text and the first sweep are still only
    // scheduled.
    h->advance(100);
    tapButton(state().menuButton);
    EXPECT_EQ(e().scenes().currentSceneName(), "LevelSelection2");
    // The level's label fades in at 500 ms and the hand sweeps until 10.5 s: none of it happens.
    for (int i = 0; i < 120; ++i) {
        h->advance(100);
        ASSERT_FALSE(hand().isVisible) << "at " << h->now();
        ASSERT_EQ(label().alpha, 0) << "at " << h->now();
    }
    EXPECT_EQ(label().text(), "");
}

}  // namespace
}  // namespace veltis::game::testing
