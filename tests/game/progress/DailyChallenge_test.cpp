/*
 * Checks the daily level and the record of its wins. The streak cases feed days straight to
 * DailyRecords, without a clock. The other tests run the game headless: they set the UTC time,
 * call prepare() and advance frames until the state leaves Working, and then read the level or
 * record a win. Wins are saved in a results file, so the tests call restart() and fetch
 * game().daily afresh to see what was kept.
 */
#include "game/progress/DailyChallenge.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/DailyLevel.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = 20454;  // 2026-01-01
constexpr std::int64_t kNoon = kDay * 86400 + 12 * 3600;

// One step of a case: an optional win on winDay, then what the streak and the best must be as seen
// on today. The two days are separate because a streak can run out without another win.
struct StreakStep {
    std::int64_t winDay;  // -1: no win, only a look at the streak
    std::int64_t today;
    int streak;
    int best;
};

struct StreakCase {
    const char* name;
    std::vector<StreakStep> steps;
};

void PrintTo(const StreakCase& c, std::ostream* out) {
    *out << c.name;
}

class DailyStreak : public ::testing::TestWithParam<StreakCase> {};

TEST_P(DailyStreak, FollowsTheDaysSolved) {
    DailyRecords records;
    int step = 0;
    for (const StreakStep& s : GetParam().steps) {
        if (s.winDay >= 0) {
            records.recordWin({s.winDay, 5, 40000, 2});
        }
        EXPECT_EQ(records.currentStreak(s.today), s.streak) << "step " << step;
        EXPECT_EQ(records.bestStreak(), s.best) << "step " << step;
        ++step;
    }
}

// In ClockPutBack the win on kDay - 6 must not become the last solved day: the streak stays 2, and
// the win on kDay + 2 still follows kDay + 1 and makes 3. In MissedDayResets nothing was won on
// kDay + 2, so the win on kDay + 3 starts again at 1 while the best stays 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyStreak,
    ::testing::Values(
        StreakCase{"NothingSolved", {{-1, kDay, 0, 0}}},
        StreakCase{"ConsecutiveDays",
                   {{kDay, kDay, 1, 1}, {kDay + 1, kDay + 1, 2, 2}, {kDay + 2, kDay + 2, 3, 3}}},
        // Until the day after the last one solved ends, the streak stands.
        StreakCase{"NextDayNotYetSolved", {{kDay, kDay, 1, 1}, {-1, kDay + 1, 1, 1}, {-1, kDay + 2, 0, 1}}},
        StreakCase{"MissedDayResets",
                   {{kDay, kDay, 1, 1}, {kDay + 1, kDay + 1, 2, 2}, {kDay + 3, kDay + 3, 1, 2}}},
        StreakCase{"SameDayTwiceCountsOnce", {{kDay, kDay, 1, 1}, {kDay, kDay, 1, 1}}},
        // The clock put back a week: the level of that date, the streak kept.
        StreakCase{"ClockPutBack",
                   {{kDay, kDay, 1, 1},
                    {kDay + 1, kDay + 1, 2, 2},
                    {-1, kDay - 6, 2, 2},
                    {kDay - 6, kDay - 6, 2, 2},
                    {kDay + 2, kDay + 2, 3, 3}}}),
    [](const ::testing::TestParamInfo<StreakCase>& info) { return info.param.name; });

class DailyChallengeTest : public ProgressTest {
  protected:
    void setNow(std::int64_t seconds) { headless().platform().setUtcNow(seconds); }
    // Frames until the level is made; the number of frames it took.
    int runUntilMade() {
        int frames = 0;
        // The cap ends the loop if the level is never finished, so the test goes on to its
        // expectations instead of hanging; a level already made gives 0.
        while (game().daily.state() == DailyChallenge::State::Working && frames < 100000) {
            headless().advanceFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(DailyChallengeTest, MakesTodaysLevelInSlicesThenStopsWorkingEachFrame) {
    setNow(kNoon);
    auto& daily = game().daily;
    int reports = 0;
    daily.onProgress = [&] { ++reports; };
    daily.prepare();
    // prepare() only starts the work; the level comes from the frames that follow.
    EXPECT_EQ(daily.state(), DailyChallenge::State::Working);
    const int frames = runUntilMade();
    ASSERT_EQ(daily.state(), DailyChallenge::State::Ready);
    EXPECT_GT(frames, 1) << "made in more than one slice";
    EXPECT_EQ(reports, frames);
    EXPECT_EQ(daily.levelDay(), kDay);
    EXPECT_EQ(daily.pack()->levels.size(), 1u);
    EXPECT_EQ(*daily.pack()->levels[0]->levelID, "daily-2026-01-01");
    // The exact solution is pinned, so a change that gives this date a different level fails here.
    EXPECT_EQ(movesToText(daily.solution()), "R6L C4U R7R R4R R3L C3U");
    EXPECT_DOUBLE_EQ(daily.progress(), 1);
    // Made: nothing more runs per frame.
    headless().advanceFrames(5);
    EXPECT_EQ(reports, frames);
    // Asking again the same day changes nothing.
    const auto pack = daily.pack();
    daily.prepare();
    EXPECT_EQ(daily.state(), DailyChallenge::State::Ready);
    EXPECT_EQ(daily.pack(), pack);
}

TEST_F(DailyChallengeTest, TimeZonesDoNotMatterAndTheNextUtcDayGivesTheNextLevel) {
    // Late in the UTC day, whatever the local time zone: still the same level.
    setNow(kDay * 86400 + 86399);
    auto& daily = game().daily;
    daily.prepare();
    runUntilMade();
    EXPECT_EQ(daily.levelDay(), kDay);
    // One second of the day was left at 86399, so two seconds carry the clock into kDay + 1.
    headless().advance(2000);
    daily.prepare();
    EXPECT_EQ(daily.state(), DailyChallenge::State::Working);
    runUntilMade();
    EXPECT_EQ(daily.levelDay(), kDay + 1);
    EXPECT_EQ(*daily.pack()->levels[0]->levelID, "daily-2026-01-02");
}

TEST_F(DailyChallengeTest, ResultsAndStreakSurviveARestartAndAClockPutBack) {
    auto& daily = game().daily;
    for (std::int64_t day = kDay; day < kDay + 3; ++day) {
        setNow(day * 86400 + 3600);
        daily.prepare();
        runUntilMade();
        daily.recordWin(6, 50000, 2);
    }
    restart();
    setNow((kDay - 10) * 86400);
    // Ten days before the first win the streak still reads 3, as today is not past the last solved
    // day.
    EXPECT_EQ(game().daily.records().currentStreak(game().daily.today()), 3);
    EXPECT_EQ(game().daily.records().bestStreak(), 3);
    ASSERT_NE(game().daily.records().resultFor(kDay + 1), nullptr);
    EXPECT_EQ(game().daily.records().resultFor(kDay + 1)->rating, 2);
    game().daily.prepare();
    runUntilMade();
    EXPECT_EQ(game().daily.levelDay(), kDay - 10);
    const json saved = json::parse(readDocument(DailyChallenge::RESULTS_FILE));
    // The level made for kDay - 10 was not won, so it adds no result.
    EXPECT_EQ(saved["results"].size(), 3u);
    EXPECT_EQ(saved["streak"], 3);
}

TEST_F(DailyChallengeTest, UnreadableResultsAreSkippedAndTheFileKeptAside) {
    // Of the three entries only the first is usable: the second has text for a day and the third
    // has 9 stars. The best streak of 4 must come from the file, since one result could not give
    // it.
    writeDocument(
        DailyChallenge::RESULTS_FILE,
        json{{"results",
              json::array({{{"day", kDay}, {"moves", 5}, {"elapsedtime", 30000}, {"stars", 3}},
                           {{"day", "soon"}, {"moves", 5}, {"elapsedtime", 30000}, {"stars", 3}},
                           {{"day", kDay + 1}, {"moves", 5}, {"elapsedtime", 30000}, {"stars", 9}}})},
             {"streak", 1},
             {"bestStreak", 4},
             {"lastSolvedDay", kDay}}
            .dump());
    setNow(kNoon);
    const DailyRecords& records = game().daily.records();
    EXPECT_EQ(records.results().size(), 1u);
    EXPECT_EQ(records.currentStreak(kDay), 1);
    EXPECT_EQ(records.bestStreak(), 4);
    EXPECT_TRUE(
        std::filesystem::exists(document(std::string(DailyChallenge::RESULTS_FILE) + "-unreadable-1")));
    // The file now holds the usable entry alone, while the original is kept in the copy ending in
    // -1.
    EXPECT_EQ(json::parse(readDocument(DailyChallenge::RESULTS_FILE))["results"].size(), 1u);

    writeDocument(DailyChallenge::RESULTS_FILE, "[1, 2");
    restart();
    EXPECT_TRUE(game().daily.records().results().empty());
    EXPECT_TRUE(
        std::filesystem::exists(document(std::string(DailyChallenge::RESULTS_FILE) + "-unreadable-2")));

    // An object of another kind is no empty table for the next win to overwrite.
    const std::string other = R"({"unrelated":[1,2,{"x":null}]})";
    writeDocument(DailyChallenge::RESULTS_FILE, other);
    restart();
    EXPECT_TRUE(game().daily.records().results().empty());
    EXPECT_EQ(readDocument(std::string(DailyChallenge::RESULTS_FILE) + "-unreadable-3"), other);
}

}  // namespace
}  // namespace veltis::game::testing
