// The frame every tutorial page shares: the touch guard, the fade-in, the advance after 40 s,
// nothing left running after a page is gone, and the back key.

#include <gtest/gtest.h>

#include "TutorialFixture.h"

namespace veltis::game::testing {
namespace {

struct PageCase {
    const char* page;
    const char* successor;  // "proto" for the pages before a guided level
    // How long the content stays invisible before its fade-in begins.
    double fadeInDelayMs;
};

// In the order the tutorial shows them, so each row's successor is the next row's page or the play
// scene.
const PageCase kPages[] = {
    {"TutorialLayer1", "TutorialLayer2", 200},
    {"TutorialLayer2", "TutorialLayer6", 0},
    {"TutorialLayer6", "proto", 0},
    {"TutorialLayer3", "proto", 0},
    {"TutorialLayer5", "proto", 0},
    {"TutorialLayer4", "proto", 0},
};

class TutorialPageTest : public TutorialTest, public ::testing::WithParamInterface<PageCase> {
  protected:
    // Goes straight to the page without the intro. The starter pack is selected first because the
    // pages before a level need a current level to start. That is level 1 for each page, which is
    // enough here, as these tests look at scene names and entry counts and not at the level.
    void enterPage() {
        game().navigator.selectStarterPack();
        engine().scenes().gotoScene(GetParam().page);
    }
    // Wrapped in std::string to compare the characters; two const char pointers would be compared
    // by address.
    bool leadsToPlay() const { return std::string(GetParam().successor) == "proto"; }
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.page;
}

// gtest needs test names that are unique and free of spaces and punctuation, which the page names
// are.
std::string pageName(const ::testing::TestParamInfo<PageCase>& info) {
    return info.param.page;
}

TEST_P(TutorialPageTest, ATouchInTheFirst400MsIsNotSeenTheNextOneAdvances) {
    enterPage();
    // The first touch comes at 300 ms, inside the guard, and the second at about 420 ms, just
    // after it, which pins the limit from both sides.
    h().advance(300);
    touchScreen();
    h().advance(20);
    EXPECT_EQ(current(), GetParam().page);
    EXPECT_FALSE(game().navigator.isModeTutorial);
    h().advance(100);
    touchScreen();
    EXPECT_EQ(current(), GetParam().successor);
    // Only the pages that lead to the play scene switch tutorial mode on; the step from page 1 to
    // 2 or from 2 to 6 must leave it off.
    EXPECT_EQ(game().navigator.isModeTutorial, leadsToPlay());
}

// A finger put down in the first 400 ms and lifted later does not advance the page either.
TEST_P(TutorialPageTest, ATouchBegunInTheGuardAndEndedAfterItIsNotSeen) {
    enterPage();
    h().advance(300);
    // The touch begins at 300 ms, moves at 500 and ends at 600. Two of its three events fall after
    // the guard, yet it must not count, because what matters is when it began.
    h().touch(engine::TouchPhase::Began, 160, 240);
    h().advance(200);
    h().touch(engine::TouchPhase::Moved, 170, 250);
    h().advance(100);
    h().touch(engine::TouchPhase::Ended, 170, 250);
    h().advance(100);
    EXPECT_EQ(current(), GetParam().page);
    touchScreen();
    EXPECT_EQ(current(), GetParam().successor);
}

TEST_P(TutorialPageTest, TheContentFadesInWhileTheTitleShowsAtOnce) {
    enterPage();
    const auto title = h().findShownText("HOW TO PLAY");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->alpha, 1);
    // The title hangs on the page's view itself, so the alpha of the content group does not reach
    // it.
    EXPECT_EQ(title->parent(), &page(GetParam().page)->view()) << "the title is not in the fading group";
    EXPECT_EQ(title->fontSize(), 20);
    EXPECT_EQ(title->font(), "Eraser");
    EXPECT_DOUBLE_EQ(title->y, engine().contentHeight() * 0.1);
    EXPECT_DOUBLE_EQ(title->x, engine().contentWidth() / 2);
    const auto group = content();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 0);
    const double delay = GetParam().fadeInDelayMs;
    if (delay > 0) {
        h().advance(delay - 20);
        EXPECT_EQ(group->alpha, 0) << "page 1 waits before fading in";
    }
    // Subtracting now() lands on a fixed time from the start of the test, whatever was advanced
    // before. Half of the 400 ms fade is over here: at 400 ms for page 1 with its delay of 200, at
    // 200 ms for the others.
    h().advance(delay + 200 - h().now());
    EXPECT_NEAR(group->alpha, 0.5, 0.15);
    h().advance(delay + 450 - h().now());
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(title->alpha, 1);
}

TEST_P(TutorialPageTest, UntouchedThePageFadesOutAfter40SecondsAndAdvances) {
    enterPage();
    h().advance(39900);
    EXPECT_EQ(current(), GetParam().page);
    const auto group = content();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 1);
    // The fade-out starts at 40,000 ms and lasts 400, so at 40,200 the content is about half
    // visible and the page still current. By 40,450 the successor has taken over.
    h().advance(40200 - h().now());
    EXPECT_EQ(current(), GetParam().page);
    EXPECT_NEAR(group->alpha, 0.5, 0.15);
    const auto title = h().findShownText("HOW TO PLAY");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->alpha, 1) << "the title stays while the content fades out";
    h().advance(40450 - h().now());
    EXPECT_EQ(current(), GetParam().successor);
    if (leadsToPlay()) {
        EXPECT_TRUE(game().navigator.isModeTutorial);
        h().advance(500);
        EXPECT_EQ(entriesOf("proto"), 1);
    }
}

TEST_P(TutorialPageTest, TwoTouchesAtOnceChangeTheSceneOnce) {
    enterPage();
    h().advance(500);
    // No frame passes between the two touches, so both arrive before the scene change can have
    // settled.
    for (int i = 0; i < 2; ++i) {
        h().touch(engine::TouchPhase::Began, 100, 100);
        h().touch(engine::TouchPhase::Ended, 100, 100);
    }
    h().advanceFrames(1);
    EXPECT_EQ(current(), GetParam().successor);
    // A touch during the fade to the play scene starts nothing more.
    touchScreen();
    h().advance(1000);
    // When the successor is another page, the extra touch fell inside that page's own 400 ms guard
    // and so does not move it on.
    EXPECT_EQ(current(), GetParam().successor);
    if (leadsToPlay()) {
        // Long enough for a 40 s timer left over from the page to fire and start the level a
        // second time.
        h().advance(40000);
        EXPECT_EQ(entriesOf("proto"), 1);
        EXPECT_EQ(current(), "proto");
    }
}

TEST_P(TutorialPageTest, ConfirmedBackGoesHomeAndThePageStartsNothingLater) {
    enterPage();
    h().advance(1000);
    pressBack();
    ASSERT_EQ(h().alerts().shown().size(), 1u);
    const auto& alert = h().alerts().shown()[0];
    EXPECT_EQ(alert.title, game().texts.getText("confirm-b1"));
    EXPECT_EQ(alert.message, game().texts.getText("confirm-b2"));
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{game().texts.getText("confirm-b3"),
                                                       game().texts.getText("confirm-b4")}));
    // Answers count from 1 in the order of the buttons: 1 confirms and leaves for the home screen,
    // 2 declines.
    h().alerts().answer(1);
    h().advanceFrames(1);
    EXPECT_EQ(current(), "GameHome");
    EXPECT_FALSE(engine().scenes().scene(GetParam().page));
    // Goes past the 40 s and the fade-out after it, so a timer that outlived the page would show
    // as a scene change or a second entry.
    h().advance(41000);
    EXPECT_EQ(current(), "GameHome");
    EXPECT_EQ(entriesOf("GameHome"), 1);
    EXPECT_EQ(entriesOf("proto"), 0);
    EXPECT_FALSE(game().navigator.isModeTutorial);
}

TEST_P(TutorialPageTest, DeclinedBackLeavesThePageRunning) {
    enterPage();
    h().advance(1000);
    pressBack();
    h().alerts().answer(2);
    h().advanceFrames(1);
    EXPECT_EQ(current(), GetParam().page);
    touchScreen();
    EXPECT_EQ(current(), GetParam().successor);
}

// Runs each of the tests above once for each of the six pages.
INSTANTIATE_TEST_SUITE_P(EveryPage, TutorialPageTest, ::testing::ValuesIn(kPages), pageName);

class TutorialBackKeyTest : public TutorialTest {};

TEST_F(TutorialBackKeyTest, PressedWhilePageFourFadesOutAfter40SecondsItDoesNothing) {
    game().navigator.selectStarterPack();
    // Three steps from level 1 make level 4 current, the one page 4 leads to.
    for (int i = 1; i < 4; ++i) {
        game().navigator.nextLevel();
    }
    engine().scenes().gotoScene("TutorialLayer4");
    // 100 ms into the fade-out, which runs from 40,000 to 40,400 ms. The key is already ignored
    // then, though the page is still current.
    h().advance(40100);
    ASSERT_EQ(current(), "TutorialLayer4");
    EXPECT_TRUE(game().backNavigation.isIgnoringBackPress());
    pressBack();
    EXPECT_TRUE(h().alerts().shown().empty());
    // Now at 40,500 ms: the play scene is current but still fading in, so the key must stay
    // blocked until its entry is recorded.
    h().advance(400);
    EXPECT_EQ(current(), "proto");
    pressBack();
    EXPECT_TRUE(h().alerts().shown().empty()) << "still ignored until the play scene is in";
    h().advance(500);
    ASSERT_EQ(entriesOf("proto"), 1);
    EXPECT_FALSE(game().backNavigation.isIgnoringBackPress()) << "the play scene took the key back";
}

TEST_F(TutorialBackKeyTest, PressedDuringTheFadeAfterTouchingPageSixItDoesNothing) {
    game().navigator.selectStarterPack();
    engine().scenes().gotoScene("TutorialLayer6");
    h().advance(500);
    touchScreen();
    EXPECT_TRUE(game().backNavigation.isIgnoringBackPress());
    // Pressed right after the touch, while the fade runs. A press that was only postponed would
    // show up as an alert after the next 500 ms.
    pressBack();
    h().advance(500);
    EXPECT_TRUE(h().alerts().shown().empty());
    EXPECT_EQ(entriesOf("proto"), 1);
    EXPECT_EQ(entriesOf("GameHome"), 0);
}

TEST_F(TutorialBackKeyTest, PagesOneAndTwoStillAskWhileFadingOut) {
    for (const char* name : {"TutorialLayer1", "TutorialLayer2"}) {
        SCOPED_TRACE(name);
        engine().scenes().gotoScene(name);
        // The clock runs on from one page to the next, so the second round needs its own starting
        // time.
        const double start = h().now();
        h().advance(40100);
        ASSERT_EQ(current(), name);
        EXPECT_FALSE(game().backNavigation.isIgnoringBackPress());
        // Alerts from the first round stay in the list, so the check looks for one more and not
        // for a fixed count.
        const std::size_t before = h().alerts().shown().size();
        pressBack();
        EXPECT_EQ(h().alerts().shown().size(), before + 1);
        // Declined, so the page carries on with its fade-out. The wait after it runs to 41,000 ms
        // from the start of the round, when that fade is over.
        h().alerts().answer(2);
        h().advance(start + 41000 - h().now());
    }
}

TEST_F(TutorialBackKeyTest, LeavingThroughTheBackKeyKeepsTutorialModeForTheLevelSelectionToClear) {
    // From the guided level's page after level 1, the player gives up.
    game().navigator.selectStarterPack();
    game().navigator.isModeTutorial = true;
    // Moves from level 1 to level 2, the level page 3 leads to. Leaving must keep this index as
    // well as the flag.
    game().navigator.nextLevel();
    engine().scenes().gotoScene("TutorialLayer3");
    h().advance(500);
    pressBack();
    h().alerts().answer(1);
    h().advanceFrames(1);
    EXPECT_EQ(current(), "GameHome");
    EXPECT_TRUE(game().navigator.isModeTutorial);
    EXPECT_EQ(game().navigator.currentLevelIndex, 2);
}

TEST_F(TutorialBackKeyTest, APageRemovedFromMemoryLeavesNoTimerBehind) {
    engine().scenes().gotoScene("TutorialLayer2");
    h().advance(1000);
    engine().scenes().gotoScene("GameHome");  // the home screen drops the page
    h().advanceFrames(1);
    ASSERT_FALSE(engine().scenes().scene("TutorialLayer2"));
    h().advance(41000);
    EXPECT_EQ(current(), "GameHome");
    EXPECT_EQ(entriesOf("GameHome"), 1);
    // The removed page must not leave a touch listener behind either, or this would start page 6.
    touchScreen();
    EXPECT_EQ(current(), "GameHome");
}

TEST_F(TutorialBackKeyTest, AfterPageOneIsTouchedItsTimersNeverFire) {
    engine().scenes().gotoScene("TutorialLayer1");
    h().advance(1000);
    touchScreen();
    ASSERT_EQ(current(), "TutorialLayer2");
    const auto group = content();
    ASSERT_TRUE(group);
    // Page 1 would have timed out at 40,000 ms. Page 2 came in at about 1,000 ms, so its own limit
    // is near 41,000, and 40,300 lies between the two. Its content must still be fully visible.
    h().advance(40300 - h().now());
    EXPECT_EQ(current(), "TutorialLayer2") << "page 1's 40 s would have run out by now";
    EXPECT_EQ(group->alpha, 1);
    // Page 2's fade-out ends at about 41,400 ms, so by 41,500 it must have moved on by its own
    // timer.
    h().advance(41500 - h().now());
    EXPECT_EQ(current(), "TutorialLayer6") << "page 2's own 40 s";
}

}  // namespace
}  // namespace veltis::game::testing
