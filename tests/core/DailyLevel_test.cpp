/*
 * Checks that a day number alone leads to one fixed level. The number gives a plan and a seed, a
 * LevelGenerator works on them with a Solver in slices until resume returns true, and the result
 * is compared with known boards, solutions and fingerprints. Other tests cover the day arithmetic
 * underneath and the bounds on size and moves that a plan must keep.
 */
#include "core/DailyLevel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BoardRows.h"
#include "core/LevelFingerprint.h"

namespace veltis {
namespace {

// The division must round down, not towards zero: second -1 belongs to day -1, where plain integer
// division by 86400 would give 0. The later cases cover a leap day and a first of March in a
// century year without one.
TEST(DailyLevel, DayNumbersCountUtcDays) {
    struct Case {
        std::int64_t seconds;
        std::int64_t day;
        const char* date;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "1970-01-01"},
                                           {86399, 0, "1970-01-01"},
                                           {86400, 1, "1970-01-02"},
                                           {-1, -1, "1969-12-31"},
                                           {951782400, 11016, "2000-02-29"},
                                           {1767225600, 20454, "2026-01-01"},
                                           {1767225600 + 86399, 20454, "2026-01-01"},
                                           {4107542400, 47541, "2100-03-01"}}) {
        EXPECT_EQ(DailyLevel::dayNumber(c.seconds), c.day) << c.seconds;
        EXPECT_EQ(DailyLevel::dateText(c.day), c.date) << c.day;
    }
    EXPECT_EQ(DailyLevel::levelId(20454), "daily-2026-01-01");
}

struct KnownDay {
    std::int64_t day;
    // The start position as rowsOf writes it, where letters are colours from 10 up: 'j' is 10 + 9
    // = 19.
    std::vector<std::string> rows;
    const char* solution;
};

class DailyLevelKnownDays : public testing::TestWithParam<KnownDay> {};

// Every device makes the same level for a day: these are the levels of three fixed dates.
TEST_P(DailyLevelKnownDays, MakesTheKnownLevelProvenShortest) {
    const KnownDay& known = GetParam();
    Solver solver(DailyLevel::SOLVER_TABLE_BITS);
    LevelGenerator generator(DailyLevel::planFor(known.day), DailyLevel::seedFor(known.day),
                             DailyLevel::generatorOptions(), solver);
    // The body is empty because resume does the work, a slice at a time, and returns true once the
    // generator has finished.
    while (!generator.resume(4000)) {
    }
    ASSERT_TRUE(generator.result().has_value());
    const GeneratedBoard& made = *generator.result();
    EXPECT_EQ(rowsOf(made.start), known.rows);
    EXPECT_EQ(movesToText(made.solution), known.solution);
    EXPECT_TRUE(made.optimal);
    const int moves = static_cast<int>(made.solution.size());
    EXPECT_GE(moves, 4);
    EXPECT_LE(moves, 6);
    EXPECT_GE(made.start.rows(), 6);
    EXPECT_LE(made.start.rows(), 8);
    // Proven: nothing shorter, checked again by a search of its own.
    Solver check;
    // For a six-move solution the limit is 5, and NO_SOLUTION must come back. The fresh solver
    // carries nothing over from the generator's run.
    EXPECT_EQ(check.solve(made.start, {moves - 1, 50'000'000}).status, SolveResult::Status::NO_SOLUTION);

    const GameLevel level = DailyLevel::gameLevel(known.day, made);
    EXPECT_EQ(*level.levelID, DailyLevel::levelId(known.day));
    // The level is turned back into a board, so a tile lost or moved on the way into the GameLevel
    // shows.
    EXPECT_TRUE(Board::fromLevel(level).sameColours(made.start));
    EXPECT_EQ(level.pins().size(), made.start.pins().size());
}

INSTANTIATE_TEST_SUITE_P(Dates, DailyLevelKnownDays,
                         testing::Values(KnownDay{20454,
                                                  {".11111.j", "711111.j", "j77rr1jj", "71rr1111", ".1111.11",
                                                   "1k11.111", "k111111k", "1k111.1."},
                                                  "R6L C4U R7R R4R R3L C3U"},
                                         KnownDay{20818,
                                                  {"1191rr1", "711r11r", "771jj17", ".17j..1", "117jj11",
                                                   "117.9j1", ".19.11j"},
                                                  "C1U C3U C5D C7U R7L R2R"},
                                         KnownDay{21244,
                                                  {"11111175", "11j1.575", "1.1j1717", "1jjj.117", "11.jk1kk",
                                                   "..1k.k1k", ".1k1k511", "11111111"},
                                                  "C7U R7R C7D C4U C7D C6U"}),
                         [](const testing::TestParamInfo<KnownDay>& info) {
                             std::string date = DailyLevel::dateText(info.param.day);
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so the dashes of the date have to go.
                             std::erase(date, '-');
                             return "Day" + date;
                         });

// 400 days as the game makes them (a solver of its own each day, a slice at a time), against the
// levels recorded in data/daily_levels.txt: a change to the solver or the generator that moves
// any day's level shows here.
TEST(DailyLevel, FourHundredDaysKeepTheirLevels) {
    std::ifstream file(VELTIS_TEST_DATA_DIR "/daily_levels.txt");
    ASSERT_TRUE(file) << "no daily_levels.txt";
#ifdef VELTIS_SANITIZED
    const int every = 8;  // the sanitizer build makes one day in eight
#else
    const int every = 1;
#endif
    std::string line;
    int days = 0;
    while (std::getline(file, line)) {
        if (days++ % every != 0) {
            continue;
        }
        std::istringstream words(line);
        std::int64_t day = 0;
        std::string fingerprint;
        words >> day >> fingerprint;
        std::string solution;
        // The solution has spaces between its moves, so it is taken as the rest of the line;
        // std::ws first drops the space left after the fingerprint.
        std::getline(words >> std::ws, solution);
        Solver solver(DailyLevel::SOLVER_TABLE_BITS);
        LevelGenerator generator(DailyLevel::planFor(day), DailyLevel::seedFor(day),
                                 DailyLevel::generatorOptions(), solver);
        while (!generator.resume(DailyLevel::SLICE_NODES)) {
        }
        ASSERT_TRUE(generator.result().has_value()) << DailyLevel::dateText(day);
        EXPECT_EQ(LevelFingerprint::of(DailyLevel::gameLevel(day, *generator.result())), fingerprint)
            << DailyLevel::dateText(day);
        EXPECT_EQ(movesToText(generator.result()->solution), solution) << DailyLevel::dateText(day);
    }
    EXPECT_EQ(days, 400);
}

TEST(DailyLevel, PlansStayWithinTheMediumPacksDifficulty) {
    for (std::int64_t day = 20000; day < 20010; ++day) {
        const LevelPlan plan = DailyLevel::planFor(day);
        EXPECT_GE(plan.rows, 6);
        EXPECT_LE(plan.rows, 8);
        EXPECT_EQ(plan.rows, plan.columns);
        EXPECT_GE(plan.minMoves, 4);
        EXPECT_LE(plan.maxMoves, 6);
    }
    EXPECT_TRUE(DailyLevel::generatorOptions().provenOnly);
}

}  // namespace
}  // namespace veltis
