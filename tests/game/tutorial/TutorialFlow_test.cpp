// The order of the tutorial: intro, pages 1, 2 and 6, the guided levels with pages 3, 5 and 4
// between them, and the hand-overs to the play scene.

#include <gtest/gtest.h>

#include "TutorialFixture.h"

namespace veltis::game::testing {
namespace {

// Adds nothing to TutorialTest but a suite name. GoogleTest builds a new fixture for each test, so
// visits and navigator state do not carry over.
class TutorialFlowTest : public TutorialTest {};

TEST_F(TutorialFlowTest, TheIntroPassesStraightToPageOneAndDropsTheScreenBeforeIt) {
    enterFromSplash();
    // No touch was sent: the single frame that goToIntro() runs is enough for the intro to pass on
    // to page 1.
    EXPECT_EQ(current(), "TutorialLayer1");
    EXPECT_FALSE(engine().scenes().scene("GameTutorialIntro"));
    EXPECT_FALSE(engine().scenes().scene("splash"));
    EXPECT_TRUE(page("TutorialLayer1"));
    // The connectivity probe went out when the tutorial was entered.
    ASSERT_EQ(h().http().requests().size(), 1u);
    EXPECT_EQ(h().http().requests()[0].request.url, "http://127.0.0.1:9/");
}

TEST_F(TutorialFlowTest, AFreshInstallRunsThePagesAndTheGuidedLevelsInOrder) {
    enterFromSplash();
    std::vector<std::string> seen{current()};
    // The first wait lets the page's guard against early touches run out. The last one outlasts
    // the 400 ms fade, so the scene noted is the one that has fully arrived.
    const auto touchOn = [&] {
        h().advance(500);
        touchScreen();
        h().advance(500);  // the fade to the play scene, when there is one
        seen.push_back(current());
    };
    touchOn();
    touchOn();
    touchOn();
    ASSERT_EQ(seen,
              (std::vector<std::string>{"TutorialLayer1", "TutorialLayer2", "TutorialLayer6", "proto"}));
    ASSERT_EQ(entriesOf("proto"), 1);
    EXPECT_EQ(entries().back().levelIndex, 1);

    struct Step {
        const char* page;
        int levelAfter;
    };
    // solveGuidedLevel() moves the navigator on before it shows the page. Page 3 thus appears with
    // level 2 already current, and touching it must start level 2, whose identifier is 102.
    for (const Step step :
         {Step{"TutorialLayer3", 2}, Step{"TutorialLayer5", 3}, Step{"TutorialLayer4", 4}}) {
        SCOPED_TRACE(step.page);
        solveGuidedLevel(step.page);
        ASSERT_EQ(current(), step.page);
        EXPECT_FALSE(engine().scenes().scene("proto"));
        touchOn();
        ASSERT_EQ(current(), "proto");
        // A reference into the list of visits, good only until the next visit is added, so it is
        // taken anew in each round.
        const Entry& play = entries().back();
        EXPECT_EQ(play.levelIndex, step.levelAfter);
        EXPECT_EQ(play.levelID, 100 + step.levelAfter);
        EXPECT_EQ(play.packName, GameNavigator::INITIAL_PACK);
        EXPECT_TRUE(play.isModeTutorial);
    }
    // One visit from page 6 and one from each of the three pages in the loop.
    EXPECT_EQ(entriesOf("proto"), 4);
}

struct HandOver {
    const char* page;
    int levelIndex;  // the level the play scene left current before showing the page
};

void PrintTo(const HandOver& c, std::ostream* os) {
    *os << c.page << " to level " << c.levelIndex;
}

// TutorialTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TutorialHandOverTest : public TutorialTest, public ::testing::WithParamInterface<HandOver> {};

TEST_P(TutorialHandOverTest, TouchingThePageStartsItsLevelInTutorialModeWithAFade) {
    const HandOver& c = GetParam();
    game().navigator.selectStarterPack();
    // Level 1 is current after selectStarterPack(), so a page for level 4 needs three steps and a
    // page for level 1 none.
    for (int i = 1; i < c.levelIndex; ++i) {
        game().navigator.nextLevel();
    }
    // Both are unset before the touch, which proves that the touch on the page is what sets them.
    ASSERT_FALSE(game().navigator.isModeTutorial);
    ASSERT_FALSE(game().navigator.playMode);
    engine().scenes().gotoScene(c.page);
    h().advance(500);
    touchScreen();
    const double touchedAt = engine().systemTimeMs();
    EXPECT_EQ(current(), "proto");
    EXPECT_TRUE(game().navigator.isModeTutorial);
    EXPECT_EQ(game().navigator.playMode, "play");
    EXPECT_EQ(entriesOf("proto"), 0) << "the play scene is fully shown only after the fade";
    // 450 ms covers the 400 ms fade with some frames to spare. The play scene is current from the
    // start of the fade, but its visit is noted only at the end.
    h().advance(450);
    ASSERT_EQ(entriesOf("proto"), 1);
    const Entry& play = entries().back();
    EXPECT_NEAR(play.didMs - touchedAt, 400, 40);
    // Comparing the whole object also fails on an extra parameter. For page 3 the id is 102 and
    // the level is the serialized record of that same level.
    EXPECT_EQ(play.params.data, (nlohmann::json{{"id", 100 + c.levelIndex},
                                                {"level", game().navigator.currentLevel->serialize()},
                                                {"mode", "play"}}));
    EXPECT_EQ(play.params.data["level"]["levelID"], 100 + c.levelIndex) << "the level record, not its index";
    EXPECT_EQ(play.levelIndex, c.levelIndex);
    EXPECT_TRUE(play.isModeTutorial);
    EXPECT_EQ(play.playMode, "play");
    EXPECT_FALSE(engine().scenes().scene(c.page)) << "the play scene drops the page";
}

INSTANTIATE_TEST_SUITE_P(PagesBeforeALevel, TutorialHandOverTest,
                         ::testing::Values(HandOver{"TutorialLayer6", 1}, HandOver{"TutorialLayer3", 2},
                                           HandOver{"TutorialLayer5", 3}, HandOver{"TutorialLayer4", 4}),
                         [](const auto& info) { return std::string(info.param.page); });

TEST_F(TutorialFlowTest, TheSettingsEntryRunsTheSameSequenceAndHandsTheFlagOn) {
    enterFromSettings();
    EXPECT_FALSE(engine().scenes().scene("GameSetting"));
    for (const char* name : {"TutorialLayer1", "TutorialLayer2"}) {
        ASSERT_EQ(current(), name);
        // The flag travels as a scene parameter, so each page has to pass it on to the next. It is
        // read before the touch, while this page is still current.
        EXPECT_TRUE(page(name)->shouldGotoSetting());
        h().advance(500);
        touchScreen();
    }
    ASSERT_EQ(current(), "TutorialLayer6");
    EXPECT_TRUE(page("TutorialLayer6")->shouldGotoSetting());
    h().advance(500);
    touchScreen();
    h().advance(500);
    ASSERT_EQ(entriesOf("proto"), 1);
    EXPECT_EQ(entries().back().levelIndex, 1);
}

// Regression: the finger that left page 1 stayed down past page 2's guard, and its later
// moves skipped page 2.
TEST_F(TutorialFlowTest, AFingerHeldFromThePreviousPageDoesNotSkipTheNext) {
    enterFromSplash();
    h().advance(500);
    // Only the start of the touch is sent. The finger stays down while page 2 takes over.
    h().touch(engine::TouchPhase::Began, 160, 240);
    h().advanceFrames(1);
    ASSERT_EQ(current(), "TutorialLayer2");
    // Ten moves spread over a second keep the old touch alive well beyond the guard of page 2.
    for (int i = 0; i < 10; ++i) {
        h().advance(100);
        h().touch(engine::TouchPhase::Moved, 160 + i, 240);
    }
    h().touch(engine::TouchPhase::Ended, 170, 240);
    h().advance(100);
    EXPECT_EQ(current(), "TutorialLayer2");
    // No further wait is needed: page 2 has been up for over a second, so a fresh touch counts at
    // once.
    touchScreen();
    EXPECT_EQ(current(), "TutorialLayer6");
}

TEST_F(TutorialFlowTest, WithTheShippedPacksPageSixStartsTheFirstShippedLevel) {
    // Replaces the fixture's two hand-made packs with the list that initPackList() builds, so the
    // identifiers expected below come from the shipped data and not from 101 to 108.
    game().navigator.packList.clear();
    game().navigator.shouldAllowEditMode = false;
    game().navigator.initPackList();
    enterFromSplash();
    for (int i = 0; i < 3; ++i) {
        h().advance(500);
        touchScreen();
    }
    h().advance(500);
    ASSERT_EQ(entriesOf("proto"), 1);
    const auto& first = game().navigator.getPackList().front()->levels.front();
    // levelID may be unset, so it is checked before it is dereferenced.
    ASSERT_TRUE(first->levelID);
    EXPECT_EQ(entries().back().params.data["id"], *first->levelID);
    EXPECT_EQ(entries().back().params.data["level"], first->serialize());
    EXPECT_EQ(entries().back().packName, GameNavigator::INITIAL_PACK);
    // Moves on to the second level, which is levels[1] because the vector counts from zero.
    solveGuidedLevel("TutorialLayer3");
    h().advance(500);
    touchScreen();
    h().advance(500);
    ASSERT_EQ(entriesOf("proto"), 2);
    EXPECT_EQ(entries().back().params.data["id"],
              *game().navigator.getPackList().front()->levels[1]->levelID);
}

TEST_F(TutorialFlowTest, TheFirstRunHandsOnFalse) {
    enterFromSplash();
    EXPECT_FALSE(page("TutorialLayer1")->shouldGotoSetting());
    h().advance(500);
    touchScreen();
    ASSERT_EQ(current(), "TutorialLayer2");
    EXPECT_FALSE(page("TutorialLayer2")->shouldGotoSetting());
}

TEST_F(TutorialFlowTest, ReplayingAfterTheTutorialStartsAgainFromLevelOne) {
    enterFromSplash();
    for (int i = 0; i < 3; ++i) {
        h().advance(500);
        touchScreen();
    }
    h().advance(500);
    solveGuidedLevel("TutorialLayer3");
    // The player leaves for the home screen and later replays from the settings.
    engine().scenes().gotoScene("GameHome");
    game().navigator.isModeTutorial = false;
    h().advance(100);
    enterFromSettings();
    for (int i = 0; i < 3; ++i) {
        h().advance(500);
        touchScreen();
    }
    h().advance(500);
    // Page 3 was shown but never touched, so the first run counts one visit and the replay the
    // other. The index had reached 2, and selectStarterPack() brings it back to 1.
    ASSERT_EQ(entriesOf("proto"), 2);
    EXPECT_EQ(entries().back().levelIndex, 1);
    EXPECT_TRUE(entries().back().isModeTutorial);
}

TEST_F(TutorialFlowTest, OnlyOnePageLivesAtATime) {
    enterFromSplash();
    h().advance(500);
    touchScreen();
    EXPECT_FALSE(engine().scenes().scene("TutorialLayer1"));
    // Counting the content groups shows that page 1 took its drawing along when it was dropped.
    EXPECT_EQ(h().findNamed(TutorialPage::CONTENT_NAME).size(), 1u);
    EXPECT_EQ(h().findTexts("HOW TO PLAY").size(), 1u);
}

}  // namespace
}  // namespace veltis::game::testing
