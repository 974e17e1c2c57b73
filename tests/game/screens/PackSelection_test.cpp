/*
 * Drives the pack list in a headless game: a fixture stores records, fills the navigator's pack
 * list and enters the screen, then the tests tap or press keys, move time on with advance() and
 * read back the rows, the current scene, the played sounds and the logged events. The daily level
 * is still being made when the screen first opens, so tests that need it call waitForDailyLevel()
 * before they look at the finished row. A second fixture shows the same list with a pack that
 * opens only after another one is finished.
 */
#include "game/scenes/PackSelection.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/scenes/LevelSelection2.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

// Initial: "r1".."r4", nothing solved. Beginner: "r11".."r14", all solved outside the reference
// (5 moves, 60000 ms). Medium: "r21".."r24", all within it. Hard: "h1".."h3", no reference.
class PackSelectionTest : public ScreensTest {
  protected:
    void SetUp() override {
        json records = json::array();
        // 9 moves in 90000 ms is over both limits of the reference, 4 moves in 30000 ms is under
        // both, so each of these two packs has a single rating throughout.
        for (int i = 1; i <= 4; ++i) {
            records.push_back(record("r1" + std::to_string(i), 9, 90000, i));
            records.push_back(record("r2" + std::to_string(i), 4, 30000, i));
        }
        start(records);
        std::vector<std::shared_ptr<GameLevel>> initial, beginner, medium;
        for (int i = 1; i <= 4; ++i) {
            initial.push_back(levelWithID("r" + std::to_string(i)));
            beginner.push_back(levelWithID("r1" + std::to_string(i)));
            medium.push_back(levelWithID("r2" + std::to_string(i)));
        }
        auto& nav = game().navigator;
        nav.packList = {
            std::make_shared<GamePack>(GamePack::create("Initial Pack", "initial.txt", initial)),
            std::make_shared<GamePack>(GamePack::create("Beginner Pack", "beginner.txt", beginner)),
            std::make_shared<GamePack>(GamePack::create("Medium Pack", "medium.txt", medium)),
            packOf("Hard Pack", "h", 3)};
        // The pack list has to be in place before the screen is entered, as the screen makes one
        // row for each pack in it.
        scenes().gotoScene(PackSelection::NAME);
        headless().advance(100);
    }
    std::shared_ptr<PackSelection> screen() {
        // Null once the screen has been removed, as happens when the level list takes over.
        return std::dynamic_pointer_cast<PackSelection>(scenes().scene(PackSelection::NAME));
    }
};

TEST_F(PackSelectionTest, RowsShowTheCompletionRatesAndLevelCounts) {
    // Beginner reads 50% although all four of its levels are solved, because each solution is
    // outside the reference; Medium, with all four within it, reads 100%. Initial has no records
    // and gives the 0%.
    for (const char* line : {"0% COMPLETED", "50% COMPLETED", "100% COMPLETED"}) {
        EXPECT_NE(headless().findShownText(line), nullptr) << line;
    }
    // Three packs have four levels and only Hard has three, so the level counts alone account for
    // these texts.
    EXPECT_EQ(headless().findTexts("4").size(), 3u);
    EXPECT_EQ(headless().findTexts("3").size(), 1u);
    EXPECT_EQ(headless().findTexts("LEVELS").size(), 4u);
    auto name = headless().findShownText("Beginner Pack");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fill, (engine::Color{0x33 / 255.0, 0x91 / 255.0, 0}));
    EXPECT_NEAR(name->contentBounds().xMin, 0.05 * W(), 1e-9);
    EXPECT_TRUE(hasEvent("Veltis pack selection"));
}

TEST_F(PackSelectionTest, RowsStackFromTheTopAndTheFirstIsDrawnOverTheRest) {
    const auto& rows = screen()->rows();
    ASSERT_EQ(rows.size(), 4u);
    const double h = rows[0].group->contentHeight();
    // The daily row comes first, over the packs' rows.
    EXPECT_NEAR(screen()->dailyRow().group->y, 0.05 * H(), 1e-9);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The daily row takes the first place, which puts pack i at i + 1 row heights below the
        // top margin: pack 0 at 0.05 H + h, pack 3 at 0.05 H + 4h.
        EXPECT_NEAR(rows[i].group->y, 0.05 * H() + static_cast<double>(i + 1) * h, 1e-9);
        EXPECT_EQ(rows[i].pack, game().navigator.packList[i]);
    }
    const auto& children = screen()->view().children();
    // The index among the view's children is the drawing order: a higher index is drawn later and
    // so lies on top. The parameter is generic so that rows and the bottom bar can be looked up
    // alike, whatever their pointer types.
    auto drawnAt = [&](const auto& g) {
        return std::find(children.begin(), children.end(), g) - children.begin();
    };
    EXPECT_GT(drawnAt(screen()->dailyRow().group), drawnAt(rows[0].group));
    EXPECT_GT(drawnAt(rows[0].group), drawnAt(rows[1].group));
    EXPECT_GT(drawnAt(rows[1].group), drawnAt(rows[3].group));
    // The bottom bar is over every row.
    EXPECT_GT(drawnAt(screen()->footer().bar), drawnAt(rows[0].group));
    EXPECT_NEAR(screen()->footer().bar->contentBounds().yMax, H(), 1e-9);
    EXPECT_NEAR(screen()->footer().touchArea->width, 82.5, 1e-9);
}

TEST_F(PackSelectionTest, ATapOnTheRowBackgroundOpensThePack) {
    const auto& row = screen()->rows()[2];
    // Between the name and the level count, where only the white background lies.
    const auto box = row.background->contentBounds();
    headless().tapAt(0.6 * W(), box.yMin + 2);
    headless().advance(50);
    // Checked 50 ms after the tap, while the change of screen is still under way: back presses are
    // ignored during it, and the flag has to be down again at the end.
    EXPECT_TRUE(game().backNavigation.isIgnoringBackPress());
    headless().advance(500);
    EXPECT_EQ(scenes().currentSceneName(), "LevelSelection2");
    EXPECT_EQ(game().navigator.currentPack, game().navigator.packList[2]);
    ASSERT_TRUE(game().navigator.currentPackColor.has_value());
    // The colour is picked from a range, so only its bounds, 4 and 10 inclusive, can be checked.
    EXPECT_GE(*game().navigator.currentPackColor, 4);
    EXPECT_LE(*game().navigator.currentPackColor, 10);
    EXPECT_TRUE(hasEvent("Medium Pack"));
    EXPECT_EQ(countPlayed("drevak-windwo2.wav"), 1u);
    // Entering the level list cleared the flag and removed this screen.
    EXPECT_FALSE(game().backNavigation.isIgnoringBackPress());
    EXPECT_EQ(scenes().scene(PackSelection::NAME), nullptr);
}

TEST_F(PackSelectionTest, ARowTakesOneTapPerVisit) {
    // Holding the shared pointer keeps the screen, and with it the row reference, alive even if
    // the scene manager lets go of it.
    const auto screen = this->screen();
    const auto& row = screen->rows()[1];
    ASSERT_TRUE(headless().tap(*row.background));
    // No time passes between the two taps, so the second arrives while the screen is still the
    // current one. One logged event shows that it was dropped.
    ASSERT_TRUE(headless().tap(*row.background));
    headless().advance(40);
    EXPECT_EQ(std::count(events().begin(), events().end(), "Beginner Pack"), 1);
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), "LevelSelection2");
}

TEST_F(PackSelectionTest, BackArrowAndBackKeyGoHomeAtOnce) {
    ASSERT_TRUE(headless().tap(*screen()->footer().arrow));
    headless().advance(40);
    EXPECT_EQ(scenes().currentSceneName(), "GameHome");
    EXPECT_EQ(countPlayed("cancel-003.wav"), 1u);

    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);
    headless().pressKey("back");
    headless().advance(40);
    EXPECT_EQ(scenes().currentSceneName(), "GameHome");
    // Still 1, from the arrow earlier in this test: the back key goes home without the sound.
    EXPECT_EQ(countPlayed("cancel-003.wav"), 1u);
}

TEST_F(PackSelectionTest, DailyRowShowsItsProgressThenTodaysMarkAndStreak) {
    auto& daily = game().daily;
    const auto& row = screen()->dailyRow();
    ASSERT_NE(headless().findShownText("DAILY LEVEL"), nullptr);
    ASSERT_EQ(daily.state(), DailyChallenge::State::Working);
    EXPECT_TRUE(row.progressBar->isVisible);
    EXPECT_EQ(row.status->text(), "PREPARING TODAY'S LEVEL");
    // The same row is read before and after the wait, which shows that it is updated in place when
    // the level gets ready, without entering the screen again.
    waitForDailyLevel();
    ASSERT_EQ(daily.state(), DailyChallenge::State::Ready);
    EXPECT_FALSE(row.progressBar->isVisible);
    EXPECT_EQ(row.status->text(), "2026-01-01  STREAK 0");
    for (const auto& mark : {row.withinMark, row.solvedMark, row.shownMark}) {
        EXPECT_FALSE(mark->isVisible) << "unsolved today";
    }

    headless().tap(*row.background);
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), "proto");
    EXPECT_TRUE(DailyChallenge::isDailyPack(game().navigator.currentPack.get()));
    EXPECT_EQ(*game().navigator.currentLevel->levelID, "daily-2026-01-01");
    // Its move budget is its proven shortest solution.
    EXPECT_EQ(game().scoring.getReferenceMovesForLevel(*game().navigator.currentLevel), 6);

    // The row shows the level list's mark for the day's rating, and the hand for a shown move.
    struct Case {
        int rating;
        bool moveShown;
    };
    // Rating 1 shows the solved mark and rating 2 the within mark, never both; the hand depends on
    // moveShown alone. The second win falls on the same day as the first, so the streak stays at
    // 1.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        game().scoring.updateLevel("daily-2026-01-01", 6, 70000, c.moveShown);
        game().daily.recordWin(6, 70000, c.rating);
        scenes().gotoScene(PackSelection::NAME);
        headless().advance(100);
        waitForDailyLevel();
        // Taken from the screen again after each gotoScene(), since the reference above belongs to
        // an earlier visit.
        const auto& again = screen()->dailyRow();
        EXPECT_EQ(again.status->text(), "2026-01-01  STREAK 1");
        EXPECT_EQ(again.withinMark->isVisible, c.rating == 2) << c.rating;
        EXPECT_EQ(again.solvedMark->isVisible, c.rating == 1) << c.rating;
        EXPECT_EQ(again.shownMark->isVisible, c.moveShown) << c.rating;
    }
}

// A tap while the level is being made is taken: the level opens once it is ready.
TEST_F(PackSelectionTest, ATapWhileTheLevelIsMadeOpensItOnceReady) {
    const auto& row = screen()->dailyRow();
    ASSERT_EQ(game().daily.state(), DailyChallenge::State::Working);
    headless().tap(*row.background);
    headless().advance(50);
    // The tap has been remembered but can't be acted on yet, so the list is still the current
    // screen.
    EXPECT_EQ(scenes().currentSceneName(), PackSelection::NAME);
    waitForDailyLevel();
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), "proto");
    // This is the sound of a refused tap; a tap that has to wait must not play it.
    EXPECT_EQ(countPlayed("clickwrong.wav"), 0u);
}

// The list stays open across midnight UTC: one timer turns the row to the new day, which opens at
// the first tap.
TEST_F(PackSelectionTest, AtMidnightTheRowTurnsToTheNewDayAndItsFirstTapOpensIt) {
    auto& daily = game().daily;
    // Day 20455 since 1970 is 2026-01-02, and 60 seconds before its start is 23:59:00 UTC on
    // 2026-01-01.
    headless().platform().setUtcNow(20455 * 86400 - 60);
    // SetUp() opened the list before the clock was changed. Going home and back enters it anew, so
    // that it works with the new time.
    scenes().gotoScene("GameHome");
    headless().advance(100);
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);
    waitForDailyLevel();
    const auto& row = screen()->dailyRow();
    ASSERT_EQ(daily.levelDay(), 20454);
    ASSERT_EQ(row.status->text(), "2026-01-01  STREAK 0");
    // Rating 2 would show the within mark, which gives the check after midnight something that has
    // to disappear.
    game().daily.recordWin(6, 70000, 2);
    headless().advance(100);
    // Yesterday's mark goes with the day; the new day's level is made at once.
    headless().advance(60 * 1000);
    EXPECT_EQ(daily.levelDay(), 20455);
    waitForDailyLevel();
    // Yesterday's win still carries the streak, although the new day's level is unsolved.
    EXPECT_EQ(row.status->text(), "2026-01-02  STREAK 1");
    EXPECT_FALSE(row.withinMark->isVisible);
    headless().tap(*row.background);
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), "proto");
    EXPECT_EQ(*game().navigator.currentLevel->levelID, "daily-2026-01-02");
    EXPECT_EQ(countPlayed("clickwrong.wav"), 0u);
}

// The expert pack's row under the hard pack's: locked, with the pack that opens it named, until
// every hard level is solved; then a row like the others.
class ExpertPackRowTest : public ScreensTest {
  protected:
    void SetUp() override {
        // Two of the three hard levels are solved, so h3 alone keeps the expert pack locked.
        start(json::array({record("h1", 8, 60000, 1), record("h2", 8, 60000, 2)}));
        game().navigator.packList = {packOf("Initial Pack", "r", 2), packOf("Hard Pack", "h", 3),
                                     packOf("Expert Pack", "xp", 2)};
        showList();
    }
    void showList() {
        // The level list works on the current pack, so one is chosen before going there. The
        // detour makes the pack list be entered afresh, with rows that reflect the records as they
        // are now.
        game().navigator.currentPack = game().navigator.packList[0];
        scenes().gotoScene(LevelSelection2::NAME);
        headless().advance(600);
        scenes().gotoScene(PackSelection::NAME);
        headless().advance(600);
    }
    // The third row, as the expert pack is third in packList. The reference is good only while
    // this screen exists, so callers ask again after showList() instead of keeping it.
    const PackSelection::PackRow& expertRow() {
        return std::dynamic_pointer_cast<PackSelection>(scenes().scene(PackSelection::NAME))->rows()[2];
    }
};

TEST_F(ExpertPackRowTest, IsLockedUntilTheHardPackIsFinished) {
    ASSERT_EQ(expertRow().pack, game().navigator.packList[2]);
    EXPECT_FALSE(expertRow().isOpen);
    EXPECT_EQ(expertRow().status->text(), "AFTER THE HARD PACK");
    const auto lock = headless().findShownImage(PackSelection::LOCKED_FILE);
    ASSERT_NE(lock, nullptr);
    // The image is looked up in the whole scene, so its position is compared too: its top must lie
    // within 20 units of this row's top.
    EXPECT_NEAR(lock->contentBounds().yMin, expertRow().background->contentBounds().yMin, 20);
    // Each tap is refused aloud, and the row stays.
    for (int tap = 1; tap <= 2; ++tap) {
        ASSERT_TRUE(headless().tap(*expertRow().background));
        headless().advance(600);
        EXPECT_EQ(scenes().currentSceneName(), PackSelection::NAME);
        // The number of sounds played adds up over the test, hence 1 after the first tap and 2
        // after the second.
        EXPECT_EQ(countPlayed("clickwrong.wav"), static_cast<std::size_t>(tap));
    }

    // The last hard level is now solved. The initial pack still has no records, which shows that
    // only the hard pack matters for the lock.
    game().scoring.updateLevel("h3", 8, 60000);
    showList();
    EXPECT_TRUE(expertRow().isOpen);
    EXPECT_EQ(expertRow().status->text(), "0% COMPLETED");
    EXPECT_EQ(headless().findShownImage(PackSelection::LOCKED_FILE), nullptr);
    ASSERT_TRUE(headless().tap(*expertRow().background));
    headless().advance(600);
    EXPECT_EQ(scenes().currentSceneName(), LevelSelection2::NAME);
    EXPECT_EQ(game().navigator.currentPack, game().navigator.packList[2]);
}

}  // namespace
}  // namespace veltis::game::testing
