/*
 * Checks the player's statistics from stored records to the drawn screen. The fixture writes a
 * deliberately mixed set of records, with duplicate, unknown and unreadable ones among them, plus
 * a daily results document, then opens the screen. The tests read the computed numbers through
 * statistics(), the chart through bars() and the labels through the headless text search. The
 * expected numbers all follow from that one set, so changing a record there changes the counts,
 * points, play times and chart days below.
 */
#include "game/scenes/PlayerStatistics.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/scenes/ShellScenes.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

constexpr int kToday = 20454;  // 2026-01-01, the headless clock's day

// Packs as on the pack list: initial "r1".."r4", beginner "r11".."r14", medium "r21".."r24", hard
// "h1".."h3". References "r*": 5 moves, 60000 ms; proven lengths: r1 5, r2 4, r3 4.
class PlayerStatisticsTest : public ScreensTest {
  protected:
    void SetUp() override {
        const json records = json::array({
            solvedRecord("r1", 5, 30000, 1, kToday),      // within the reference, at the optimum
            solvedRecord("r2", 5, 70000, 2, kToday - 1),  // solved: within the moves, not the time
            [] {                                          // solved: a move was shown; at the optimum
                // The lambda is called on the spot, so that a field can be added to the record
                // inside the list. 4 moves in 20000 ms is under both limits of the reference, yet
                // the shown move keeps the level from counting as within it.
                json r = solvedRecord("r3", 4, 20000, 3, kToday - 29);
                r["moveshown"] = true;
                return r;
            }(),
            record("r11", 7, 90000, 1),                    // solved, made before days were kept
            solvedRecord("h1", 3, 10000, 1, kToday - 30),  // no reference: within; before the chart
            // No reference known in this run: rated as its result was, solved.
            solvedRecord("daily-2026-01-01", 6, 40000, 1, kToday),
            // A second record of a level and one of no level count nowhere.
            solvedRecord("r1", 9, 3000, 1, kToday),
            solvedRecord("gone-7", 2, 1000, 7, kToday),
            // Unreadable: skipped.
            json{{"levelid", "r4"}, {"moves", "many"}, {"elapsedtime", 1000}},
            42,
            [] {
                json r = record("r12", 3, 1000, 2);
                // Only this field has the wrong type, but the whole record is dropped: otherwise
                // the beginner pack would have two solved levels, not one.
                r["solvedday"] = "yesterday";
                return r;
            }(),
        });
        // The streaks are stored values, not counted from the results: one result is listed here,
        // while the screen has to show 2 and 5.
        writeDocument(
            DailyChallenge::RESULTS_FILE,
            json{{"results",
                  json::array({{{"day", kToday}, {"moves", 6}, {"elapsedtime", 40000}, {"stars", 2}}})},
                 {"streak", 2},
                 {"bestStreak", 5},
                 {"lastSolvedDay", kToday}}
                .dump());
        start(records);
        registerShellScenes(game());
        std::vector<std::shared_ptr<GameLevel>> initial, beginner, medium;
        for (int i = 1; i <= 4; ++i) {
            initial.push_back(levelWithID("r" + std::to_string(i)));
            beginner.push_back(levelWithID("r1" + std::to_string(i)));
            medium.push_back(levelWithID("r2" + std::to_string(i)));
        }
        game().navigator.packList = {
            std::make_shared<GamePack>(GamePack::create("Initial Pack", "initial.txt", initial)),
            std::make_shared<GamePack>(GamePack::create("Beginner Pack", "beginner.txt", beginner)),
            std::make_shared<GamePack>(GamePack::create("Medium Pack", "medium.txt", medium)),
            packOf("Hard Pack", "h", 3)};
        // An empty scene is enough under this name, since the tests only check that it becomes the
        // current one.
        scenes().registerScene("GameHome", [] { return std::make_shared<engine::Scene>(); });
        scenes().gotoScene(PlayerStatistics::NAME, {});
        headless().advance(100);
    }
    std::shared_ptr<PlayerStatistics> screen() {
        return std::dynamic_pointer_cast<PlayerStatistics>(scenes().scene(PlayerStatistics::NAME));
    }
};

struct Expected {
    const char* name;
    // The order matters, as the tables below fill these fields by position.
    int levels, solved, withinReference, moveShown, atOptimum;
    double playTimeMs;
    std::int64_t points;
};

void expectLine(const StatisticsLine& line, const Expected& x) {
    // Names the line in a failure message, since the same checks run for each pack, the daily
    // level and the total.
    SCOPED_TRACE(x.name);
    EXPECT_EQ(line.levels, x.levels);
    EXPECT_EQ(line.solved, x.solved);
    EXPECT_EQ(line.withinReference, x.withinReference);
    EXPECT_EQ(line.moveShown, x.moveShown);
    EXPECT_EQ(line.atOptimum, x.atOptimum);
    EXPECT_DOUBLE_EQ(line.playTimeMs, x.playTimeMs);
    EXPECT_EQ(line.points, x.points);
}

TEST_F(PlayerStatisticsTest, CountsEachPackTheDailyLevelAndTheTotalFromTheReadableRecords) {
    ASSERT_NE(screen(), nullptr);
    const PlayStatistics& stats = screen()->statistics();
    ASSERT_EQ(stats.packs.size(), 4u);
    // Points per record: 100 x index, nothing for the time (over 5 s), floor(1000 / moves).
    const Expected packs[] = {
        {"Initial Pack", 4, 3, 1, 1, 2, 120000, 300 + 400 + 550},
        {"Beginner Pack", 4, 1, 0, 0, 0, 90000, 242},
        {"Medium Pack", 4, 0, 0, 0, 0, 0, 0},
        {"Hard Pack", 3, 1, 1, 0, 0, 10000, 433},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stats.packs[i].packName, packs[i].name);
        expectLine(stats.packs[i].line, packs[i]);
    }
    expectLine(stats.daily, {"daily", 0, 1, 0, 0, 1, 40000, 266});
    // The 15 levels are those of the four packs, as the daily level adds 0 to that number. It does
    // add to the rest: solved is 3 + 1 + 0 + 1 from the packs and 1 from the daily level.
    expectLine(stats.total, {"total", 15, 6, 2, 1, 3, 260000, 1250 + 242 + 433 + 266});
    EXPECT_EQ(stats.streak, 2);
    EXPECT_EQ(stats.bestStreak, 5);
}

TEST_F(PlayerStatisticsTest, TheChartCountsTheLevelsFirstSolvedOnEachOfTheLast30Days) {
    const auto& perDay = screen()->statistics().solvedPerDay;
    // Index 0 is the oldest day and 29 is today, so a day lands at its number minus (kToday - 29).
    // For h1 that is -1, outside the chart.
    std::array<int, 30> expected{};
    expected[29] = 2;  // r1 and the daily level, today
    expected[28] = 1;  // r2
    expected[0] = 1;   // r3, 29 days ago; h1, 30 days ago, is out
    EXPECT_EQ(perDay, expected);
    const auto& bars = screen()->bars();
    ASSERT_EQ(bars.size(), 30u);
    // Heights are relative to the busiest day: 2 levels fill the chart and 1 level reaches half of
    // it. A day without any keeps a bar of height 1, so it remains visible.
    EXPECT_DOUBLE_EQ(bars[29]->height, PlayerStatistics::CHART_HEIGHT);
    EXPECT_DOUBLE_EQ(bars[28]->height, PlayerStatistics::CHART_HEIGHT / 2);
    EXPECT_DOUBLE_EQ(bars[5]->height, 1);
    EXPECT_LT(bars[0]->x, bars[29]->x) << "today on the right";
    EXPECT_DOUBLE_EQ(bars[0]->y + 0, bars[29]->y) << "one baseline";
}

TEST_F(PlayerStatisticsTest, ShowsItsLinesInThePlayersLanguage) {
    // "Solved 6" is the total's line, and "Solved 0/4" belongs to the medium pack, which is listed
    // even without a record.
    for (const char* text : {"STATISTICS", "Solved 3/4", "Solved 0/4", "Solved 6",
                             "Daily streak 2    Best streak 5", "Shown move 1    At optimum 2",
                             "Play time 2 min 00 s    Points earned 1250", "Levels solved, last 30 days"}) {
        EXPECT_NE(headless().findShownText(text), nullptr) << text;
    }
    // The order counts: the platform's language is set, init() takes it up, and only then is the
    // screen removed and opened again, so that its labels are made from the new texts.
    headless().platform().setLanguage("fr");
    game().texts.init();
    scenes().removeScene(PlayerStatistics::NAME);
    scenes().gotoScene(PlayerStatistics::NAME, {});
    headless().advance(100);
    for (const char* text : {"STATISTIQUES", "Résolus 3/4", "Série du jour 2    Meilleure série 5"}) {
        EXPECT_NE(headless().findShownText(text), nullptr) << text;
    }
}

TEST_F(PlayerStatisticsTest, BackArrowAndBackKeyGoHome) {
    headless().tap(*screen()->footer().touchArea);
    headless().advance(100);
    EXPECT_EQ(scenes().currentSceneName(), "GameHome");
    scenes().gotoScene(PlayerStatistics::NAME, {});
    headless().advance(100);
    headless().pressKey("back");
    headless().advance(100);
    EXPECT_EQ(scenes().currentSceneName(), "GameHome");
}

TEST(PlayerStatisticsDuration, ReadsInHoursMinutesOrSeconds) {
    EXPECT_EQ(PlayerStatistics::durationText(0), "0 s");
    // Parts of a unit are cut off, not rounded: 59999 ms stays at 59 s. Below, 200000 ms is 3 x 60
    // + 20 seconds, and 3900000 ms is 65 minutes, where the seconds are left out and the minutes
    // get two digits.
    EXPECT_EQ(PlayerStatistics::durationText(59999), "59 s");
    EXPECT_EQ(PlayerStatistics::durationText(200000), "3 min 20 s");
    EXPECT_EQ(PlayerStatistics::durationText(3900000), "1 h 05 min");
}

}  // namespace
}  // namespace veltis::game::testing
