#include "game/scenes/LevelSelection2.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;
using Screen = LevelSelection2;

// Levels "r1".. of the initial pack (reference 5 moves, 60000 ms): r1 solved within it, r2
// outside it; levels 1 to 5 open.
class LevelSelectionTest : public ScreensTest {
  protected:
    using ScreensTest::ScreensTest;

    // The pack has to be set before the scene change, since the scene builds its cells from it on
    // entry.
    void enter(int levelCount, int unlocked = 5) {
        start(json::array({record("r1", 4, 30000, 1), record("r2", 9, 90000, 2)}), unlockValues(unlocked));
        game().navigator.currentPack = packOf("Initial Pack", "r", levelCount);
        scenes().gotoScene(Screen::NAME);
        headless().advance(100);
    }
    std::shared_ptr<Screen> screen() {
        return std::dynamic_pointer_cast<Screen>(scenes().scene(Screen::NAME));
    }
    // The list turns with the pages, so this returns a different page after a swipe. Use
    // pageNumber to tell which one it is.
    const Screen::Page& inView() { return screen()->pages().front(); }
    // The centre of the page area, where a page turn may start.
    void swipeOnPage(double dx, double dy, double ms = 200) {
        const double x = W() / 2, y = 0.13 * H() + 100;
        headless().swipe(x, y, x + dx, y + dy, ms);
    }
    // The x at which a page's content is centred. It depends on the group's own width, so a page
    // with fewer columns rests further right.
    double restingX(const Screen::Page& page) { return W() / 2 - page.group->contentWidth() / 2; }
    // Number of the black dot counted from 1, or 0 when no dot is black. A second black dot is
    // reported as a failure along the way.
    int dotInView() {
        int found = 0;
        const auto& dots = screen()->dots();
        for (std::size_t i = 0; i < dots.size(); ++i) {
            if (dots[i]->fill == engine::Color{0, 0, 0}) {
                EXPECT_EQ(found, 0) << "two black dots";
                found = static_cast<int>(i) + 1;
            }
        }
        return found;
    }
};

// A page holds 20 levels in four columns, so level 21 is alone on page 2, in that page's first
// position. The second page waits out of view at 1.8 * W().
TEST_F(LevelSelectionTest, TwentyOneLevelsMakeTwoPagesAndTwoDots) {
    enter(21);
    ASSERT_EQ(screen()->pages().size(), 2u);
    ASSERT_EQ(screen()->dots().size(), 2u);
    EXPECT_EQ(dotInView(), 1);
    const auto& second = screen()->pages()[1];
    EXPECT_EQ(second.group->numChildren(), 2u);  // level 21's picture and number
    const auto& last = screen()->cells().back();
    EXPECT_EQ(last.index, 21);
    EXPECT_EQ(last.picture->parent(), second.group.get());
    EXPECT_DOUBLE_EQ(last.picture->x, 0);
    EXPECT_DOUBLE_EQ(last.picture->y, 0);
    EXPECT_DOUBLE_EQ(second.group->x, W() + 0.8 * W());
    EXPECT_DOUBLE_EQ(inView().group->x, 0.112 * W());
    EXPECT_DOUBLE_EQ(inView().group->y, 0.13 * H());

    // Level 6 on page 1: row 2, column 2 of the W / 5 pitch.
    const auto& sixth = screen()->cells()[5];
    EXPECT_DOUBLE_EQ(sixth.picture->x, W() / 5);
    EXPECT_DOUBLE_EQ(sixth.picture->y, W() / 5);

    const auto& dots = screen()->dots();
    const double rowWidth = dots[0]->parent()->contentWidth();
    EXPECT_NEAR(dots[0]->localToContent({0, 0}).x, 0.5 * W() - 0.4 * rowWidth, 1e-9);
    EXPECT_NEAR(dots[1]->localToContent({0, 0}).x - dots[0]->localToContent({0, 0}).x, 29.6, 1e-9);
    EXPECT_NEAR(dots[0]->localToContent({0, 0}).y, 0.83 * H(), 1e-9);
}

// Level 1 was solved in 4 moves and 30000 ms, within the reference, and level 2 in 9 moves and
// 90000 ms, outside it, so they get different medals. Levels 3 to 5 are open without a medal, and
// 6 is the first locked one.
TEST_F(LevelSelectionTest, CellsShowLockedOpenAndCompletedWithTheirMedals) {
    enter(8);
    const auto& cells = screen()->cells();
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0].picture->file(), Screen::LEVEL_COMPLETED_FILE);
    ASSERT_NE(cells[0].medal, nullptr);
    EXPECT_EQ(cells[0].medal->file(), Screen::MEDAL_WITHIN_FILE);
    EXPECT_EQ(cells[1].picture->file(), Screen::LEVEL_COMPLETED_FILE);
    ASSERT_NE(cells[1].medal, nullptr);
    EXPECT_EQ(cells[1].medal->file(), Screen::MEDAL_SOLVED_FILE);
    EXPECT_EQ(cells[2].picture->file(), Screen::LEVEL_OPEN_FILE);
    EXPECT_EQ(cells[2].medal, nullptr);
    EXPECT_EQ(cells[4].picture->file(), Screen::LEVEL_OPEN_FILE);
    EXPECT_EQ(cells[5].picture->file(), Screen::LEVEL_LOCKED_FILE);
    EXPECT_EQ(cells[5].medal, nullptr);
    // The medal's top-right corner 6 units right of and above the picture's.
    const auto picture = cells[0].picture->contentBounds();
    const auto medal = cells[0].medal->contentBounds();
    EXPECT_NEAR(medal.xMax, picture.xMax + 6, 1e-9);
    EXPECT_NEAR(medal.yMin, picture.yMin - 6, 1e-9);
    ASSERT_NE(cells[7].number, nullptr);
    EXPECT_EQ(cells[7].number->text(), "8");
    EXPECT_NEAR(cells[7].number->x, cells[7].picture->x + 29, 1e-9);
    // The header: the pack's name and rate ((2 + 1) / 16 → 18%).
    EXPECT_NE(headless().findShownText("18% COMPLETED"), nullptr);
    EXPECT_NE(headless().findShownText("Initial Pack"), nullptr);
}

// A level whose best came after a shown move wears the outlined star, however quick the win.
TEST_F(LevelSelectionTest, TheMedalFollowsARecordMadeAfterAShownMove) {
    json helped = record("r3", 4, 20000, 3);
    helped["moveshown"] = true;
    start(json::array({record("r1", 4, 30000, 1), helped}), unlockValues(5));
    game().navigator.currentPack = packOf("Initial Pack", "r", 8);
    scenes().gotoScene(Screen::NAME);
    headless().advance(100);
    const auto& cells = screen()->cells();
    ASSERT_NE(cells[2].medal, nullptr);
    EXPECT_EQ(cells[2].medal->file(), Screen::MEDAL_SOLVED_FILE);
    EXPECT_EQ(cells[0].medal->file(), Screen::MEDAL_WITHIN_FILE);
}

TEST_F(LevelSelectionTest, ALockedLevelOnlySaysSo) {
    enter(8);
    ASSERT_TRUE(headless().tap(*screen()->cells()[6].picture));
    headless().advance(100);
    EXPECT_EQ(countPlayed("clickwrong.wav"), 1u);
    EXPECT_EQ(playedFiles().size(), 1u);
    EXPECT_EQ(scenes().currentSceneName(), Screen::NAME);
    // A refused tap must leave the screen usable: swipes and the back key go on working.
    EXPECT_TRUE(screen()->isSwipeAccepted());
    EXPECT_FALSE(game().backNavigation.isIgnoringBackPress());
}

TEST_F(LevelSelectionTest, AnOpenLevelStartsThePlayScene) {
    enter(8);
    // The flag is set while the scene is open, then the scene is left and entered again, to show
    // that entering it ends tutorial mode.
    game().navigator.isModeTutorial = true;
    scenes().gotoScene("GameHome");
    scenes().gotoScene(Screen::NAME);
    headless().advance(100);
    EXPECT_FALSE(game().navigator.isModeTutorial);
    ASSERT_TRUE(headless().tap(*screen()->cells()[2].picture));
    headless().advance(100);
    EXPECT_EQ(scenes().currentSceneName(), "proto");
    EXPECT_EQ(game().navigator.currentLevel, game().navigator.currentPack->levels[2]);
    // The navigator counts levels from 1, while the cells and the pack's list count from 0.
    EXPECT_EQ(game().navigator.currentLevelIndex, 3);
    EXPECT_EQ(game().navigator.playMode, "play");
    EXPECT_TRUE(hasEvent("Selected level index 3"));
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    // The back key is ignored from the moment a level has been chosen.
    EXPECT_TRUE(game().backNavigation.isIgnoringBackPress());
}

TEST_F(LevelSelectionTest, PagesTurnWithWrapAroundBothWays) {
    // 45 levels make pages of 20, 20 and 5.
    enter(45);
    ASSERT_EQ(screen()->pages().size(), 3u);
    // Left from page 1: page 2 comes in from the right.
    swipeOnPage(-80, 0);
    // 200 ms for the swipe itself and 400 more to catch the new page while it is still sliding in.
    headless().advance(200 + 400);
    const auto& coming = inView();
    EXPECT_EQ(coming.pageNumber, 2);
    EXPECT_GT(coming.group->x, restingX(coming));
    headless().advance(600);
    EXPECT_EQ(inView().pageNumber, 2);
    EXPECT_NEAR(inView().group->x, restingX(inView()), 1e-9);
    // After a left turn the list reads 2, 3, 1. The old page is parked at -W() and remembers the
    // direction in which it left.
    EXPECT_EQ(screen()->pages()[2].pageNumber, 1);
    EXPECT_DOUBLE_EQ(screen()->pages()[2].group->x, -W());
    EXPECT_EQ(screen()->pages()[2].lastSwipe, "swipeleft");
    EXPECT_EQ(dotInView(), 2);
    EXPECT_EQ(countPlayed("whip.wav"), 1u);

    // Right twice: back to page 1, then round to the last page, coming from the left.
    swipeOnPage(80, 0);
    headless().advance(1200);
    EXPECT_EQ(inView().pageNumber, 1);
    swipeOnPage(80, 0);
    headless().advance(200 + 400);
    EXPECT_EQ(inView().pageNumber, 3);
    EXPECT_LT(inView().group->x, restingX(inView()));
    headless().advance(600);
    EXPECT_EQ(dotInView(), 3);

    // Left from the last page: page 1 again, from the right.
    swipeOnPage(-80, 0);
    headless().advance(200 + 400);
    EXPECT_EQ(inView().pageNumber, 1);
    EXPECT_GT(inView().group->x, restingX(inView()));
    headless().advance(600);
    EXPECT_EQ(dotInView(), 1);
    EXPECT_TRUE(screen()->isSwipeAccepted());
}

// With a single page there is no other to bring in, so the same group leaves to the left and
// returns from the right. The group is kept in a variable to show that it isn't replaced.
TEST_F(LevelSelectionTest, AOnePagePackSendsItsPageRoundToTheOtherSide) {
    enter(12);
    ASSERT_EQ(screen()->pages().size(), 1u);
    const auto page = inView().group;
    swipeOnPage(-80, 0);
    headless().advance(200 + 320);
    EXPECT_GT(page->x, W() / 2);  // came back in from the right
    headless().advance(800);
    EXPECT_NEAR(page->x, restingX(inView()), 1e-9);
    EXPECT_EQ(dotInView(), 1);
    EXPECT_TRUE(screen()->isSwipeAccepted());
}

// A swipe from (x1, y1) to (x2, y2) lasting ms, with a label for failure messages.
struct IgnoredSwipe {
    const char* what;
    double x1, y1, x2, y2, ms;
};

class LevelSelectionIgnoredTest : public LevelSelectionTest,
                                  public ::testing::WithParamInterface<IgnoredSwipe> {};

TEST_P(LevelSelectionIgnoredTest, TurnsNothing) {
    enter(45);
    const auto page = inView().group;
    const double x = page->x;
    const auto s = GetParam();
    headless().swipe(s.x1, s.y1, s.x2, s.y2, s.ms);
    // The wait includes the swipe's own length, so the 2000 ms one has ended before the checks
    // run.
    headless().advance(s.ms + 1200);
    EXPECT_EQ(inView().pageNumber, 1) << s.what;
    EXPECT_DOUBLE_EQ(page->x, x) << s.what;
    EXPECT_EQ(countPlayed("whip.wav"), 0u) << s.what;
    EXPECT_TRUE(screen()->isSwipeAccepted()) << s.what;
}

// Each row breaks one condition for a turn: direction, start to the left of the page, start below
// it, distance, or duration. The 14 units are one short of the distance that turns a page.
INSTANTIATE_TEST_SUITE_P(Swipes, LevelSelectionIgnoredTest,
                         ::testing::Values(IgnoredSwipe{"vertical", 160, 200, 170, 300, 200},
                                           IgnoredSwipe{"left of the page", 20, 200, -60, 200, 200},
                                           IgnoredSwipe{"below the page", 160, 400, 60, 400, 200},
                                           IgnoredSwipe{"14 units", 160, 200, 146, 200, 200},
                                           IgnoredSwipe{"held 2000 ms", 160, 200, 60, 200, 2000}));

// The shortest distance that counts; the ignored swipe of 14 units marks the other side of the
// limit.
TEST_F(LevelSelectionTest, FifteenUnitsTurnAPage) {
    enter(45);
    swipeOnPage(-15, 0);
    headless().advance(1400);
    EXPECT_EQ(inView().pageNumber, 2);
}

TEST_F(LevelSelectionTest, ASwipeWhileAPageMovesIsIgnored) {
    enter(45);
    swipeOnPage(-80, 0);
    // The first swipe ends at 200 ms, so the second starts about 100 ms into the slide. Had it
    // counted, page 3 would be in view and the sound would have played twice.
    headless().advance(300);
    swipeOnPage(-80, 0, 100);
    headless().advance(1500);
    EXPECT_EQ(inView().pageNumber, 2);
    EXPECT_EQ(countPlayed("whip.wav"), 1u);
}

// Without levels the scene fills in 150 cells, and at 20 to a page that makes 8 pages, the last
// one half full. The open and locked pictures still follow the unlock limit of 5, but there are no
// numbers or dots, and taps on either kind are silent.
TEST_F(LevelSelectionTest, AnEmptyPackShowsPlaceholdersThatDoNothing) {
    enter(0);
    EXPECT_EQ(screen()->cells().size(), 150u);
    EXPECT_EQ(screen()->pages().size(), 8u);
    EXPECT_TRUE(screen()->dots().empty());
    EXPECT_EQ(screen()->cells()[0].picture->file(), Screen::LEVEL_OPEN_FILE);
    EXPECT_EQ(screen()->cells()[5].picture->file(), Screen::LEVEL_LOCKED_FILE);
    EXPECT_EQ(screen()->cells()[0].number, nullptr);
    ASSERT_TRUE(headless().tap(*screen()->cells()[0].picture));
    ASSERT_TRUE(headless().tap(*screen()->cells()[7].picture));
    headless().advance(100);
    EXPECT_TRUE(playedFiles().empty());
    EXPECT_EQ(scenes().currentSceneName(), Screen::NAME);
}

// The arrow starts a fade, so the change is still running after 100 ms, while the key has finished
// its change within 40 ms. The sound count stays at 1 because the key makes no sound.
TEST_F(LevelSelectionTest, BackArrowFadesToThePackListAndTheKeyGoesAtOnce) {
    enter(8);
    ASSERT_TRUE(headless().tap(*screen()->footer().arrow));
    headless().advance(100);
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    EXPECT_TRUE(scenes().isChangingScene());
    headless().advance(400);
    EXPECT_EQ(scenes().currentSceneName(), "PackSelection");
    EXPECT_EQ(scenes().scene(Screen::NAME), nullptr);

    game().navigator.currentPack = packOf("Initial Pack", "r", 8);
    scenes().gotoScene(Screen::NAME);
    headless().advance(100);
    headless().pressKey("back");
    headless().advance(40);
    EXPECT_EQ(scenes().currentSceneName(), "PackSelection");
    EXPECT_FALSE(scenes().isChangingScene());
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
}

TEST_F(LevelSelectionTest, ArrowsMoveTheRingByRowAndColumnOfTheGrid) {
    enter(21);
    auto focusedLevel = [&]() -> std::string {
        const auto f = engine().focus().focused();
        if (!f) {
            return "none";
        }
        for (const auto& cell : screen()->cells()) {
            if (cell.picture == f) {
                return std::to_string(cell.index);
            }
        }
        return f == screen()->footer().arrow ? "back" : "other";
    };
    headless().pressKey("right");
    headless().advanceFrames(1);
    ASSERT_EQ(focusedLevel(), "1") << "the first key shows the ring on the first level";
    struct Step {
        const char* key;
        const char* level;  // where the ring is after it
    };
    // Four levels a row: down a column, then the back arrow below the grid, and round again.
    const Step steps[] = {{"right", "2"}, {"right", "3"},   {"down", "7"},   {"down", "11"},
                          {"left", "10"}, {"up", "6"},      {"down", "10"},  {"down", "14"},
                          {"down", "18"}, {"down", "back"}, {"down", "2"},   {"up", "back"},
                          {"up", "18"},   {"right", "19"},  {"right", "20"}, {"right", "back"},
                          {"right", "1"}, {"left", "back"}};
    for (const auto& step : steps) {
        headless().pressKey(step.key);
        headless().advanceFrames(1);
        EXPECT_EQ(focusedLevel(), step.level) << "after " << step.key;
    }
}

TEST_F(LevelSelectionTest, LeavingRemovesThePagesAndStopsListening) {
    enter(45);
    // A plain pointer into the scene, so the scene has to outlive its use. Going to this
    // destination keeps the scene object, and the null check below confirms that before the
    // pointer is read again.
    auto detector = &screen()->touchManager();
    ASSERT_TRUE(detector->isSubscribed());
    scenes().gotoScene("GameHome");
    headless().advance(100);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->pages().empty());
    EXPECT_FALSE(detector->isSubscribed());
}

// Width is the same for both phones, so model and height are what tell them apart.
engine::DeviceInfo phone(const std::string& model, int pixelHeight) {
    engine::DeviceInfo device;
    device.model = model;
    device.pixelWidth = 640;
    device.pixelHeight = pixelHeight;
    return device;
}

class TallIphoneTest : public LevelSelectionTest {
  protected:
    TallIphoneTest() : LevelSelectionTest(phone("iPhone5,2", 1136)) {}
};

// The taller screen starts its pages at 0.21 of the height instead of 0.13.
TEST_F(TallIphoneTest, PagesStartLower) {
    enter(8);
    EXPECT_DOUBLE_EQ(inView().group->y, 0.21 * H());
}

class ShortIphoneTest : public LevelSelectionTest {
  protected:
    ShortIphoneTest() : LevelSelectionTest(phone("iPhone4", 960)) {}
};

// An iPhone alone isn't enough for the lower start: the 960-pixel model keeps the usual 0.13.
TEST_F(ShortIphoneTest, PagesStartAtTheUsualHeight) {
    enter(8);
    EXPECT_DOUBLE_EQ(inView().group->y, 0.13 * H());
}

}  // namespace
}  // namespace veltis::game::testing
