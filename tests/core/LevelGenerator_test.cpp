/*
 * Checks the level plans of the four packs and the generator that turns a plan and a seed into a
 * board with its solution. Packs count from 0 and levels from 1. A generator is driven by calling
 * resume until it returns true, which means finished but not necessarily successful, so the result
 * is checked for a value before it is used. The Solver belongs to the caller and can serve one
 * generator after another.
 */
#include "core/LevelGenerator.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <stdexcept>

namespace veltis {
namespace {

TEST(LevelGenerator, PacksHoldThreeHundredAndSixtyLevels) {
    const std::vector<int> sizes = packSizes();
    EXPECT_EQ(sizes, (std::vector<int>{40, 100, 120, 100}));
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), 360);
    // The set drops repeats, so a final size of 360 proves that no identifier is shared, within a
    // pack or between packs.
    std::set<std::string> ids;
    for (int pack = 0; pack < 4; ++pack) {
        for (int level = 1; level <= sizes[pack]; ++level) {
            EXPECT_NO_THROW(planFor(pack, level));
            ids.insert(levelIdFor(pack, level));
        }
        // The first number past the end must throw: 41 for pack 0, 101 for pack 1.
        EXPECT_THROW(planFor(pack, sizes[pack] + 1), std::out_of_range);
    }
    EXPECT_EQ(ids.size(), 360u);
}

TEST(LevelGenerator, DifficultyGrowsWithinAndAcrossPacks) {
    const std::vector<int> sizes = packSizes();
    int previousMostMoves = 0;
    int previousLargest = 0;
    for (int pack = 0; pack < 4; ++pack) {
        // These start again at 0 for each pack, so a pack may open easier than the one before it
        // ended; only the pack's maxima are compared across packs.
        int previousMoves = 0;
        int previousRows = 0;
        int mostMoves = 0;
        int largest = 0;
        // The seven guided levels come first and teach one move, then two, then a few.
        for (int level = pack == 0 ? 8 : 1; level <= sizes[pack]; ++level) {
            const LevelPlan plan = planFor(pack, level);
            EXPECT_GE(plan.minMoves, previousMoves) << pack << "/" << level;
            // The columns may fall at most one below the previous level's rows: after a level of 5
            // rows, 4 columns pass and 3 fail.
            EXPECT_GE(plan.columns, previousRows - 1) << pack << "/" << level;
            EXPECT_LE(plan.minMoves, plan.maxMoves);
            previousMoves = plan.minMoves;
            previousRows = plan.rows;
            mostMoves = std::max(mostMoves, plan.maxMoves);
            largest = std::max(largest, plan.rows * plan.columns);
        }
        EXPECT_GE(mostMoves, previousMostMoves);
        // The largest board has to grow strictly from pack to pack, while the highest move count
        // above may stay equal.
        EXPECT_GT(largest, previousLargest);
        previousMostMoves = mostMoves;
        previousLargest = largest;
    }
    EXPECT_EQ(planFor(0, 1).maxMoves, 1);
    EXPECT_EQ(planFor(0, 40).rows, 5);
    EXPECT_TRUE(planFor(2, 1).centerPins > 0 && planFor(2, 1).holes > 0);
    EXPECT_EQ(planFor(2, 120).rows, 8);
    EXPECT_GE(planFor(3, 1).minMoves, 6);
    EXPECT_EQ(planFor(3, 100).rows, 10);
    EXPECT_EQ(planFor(3, 100).pinColours, 6);
}

TEST(LevelGenerator, SlicesMakeTheSameLevelAsOneCall) {
    Solver whole(18);
    // Each way of generating has its own solver of the same size, so neither can profit from the
    // other's searches.
    Solver sliced(18);
    for (const auto& [pack, level] : std::vector<std::pair<int, int>>{{0, 12}, {1, 70}, {2, 30}}) {
        const GeneratedBoard expected = generatePackLevel(pack, level, 5, 2'000'000, whole);
        LevelGenerator::Options options;
        options.nodeBudget = 2'000'000;
        // Plan, seed and node budget must match what generatePackLevel was given: base seed 5 is
        // combined with pack and level, and the budget is 2,000,000 in both.
        LevelGenerator generator(planFor(pack, level), packLevelSeed(5, pack, level), options, sliced);
        int slices = 0;
        while (!generator.resume(50)) {
            ++slices;
        }
        ASSERT_TRUE(generator.result().has_value());
        const GeneratedBoard& made = *generator.result();
        EXPECT_TRUE(made.start.sameColours(expected.start)) << pack << "/" << level;
        EXPECT_TRUE(made.win.sameColours(expected.win));
        EXPECT_EQ(made.solution, expected.solution);
        EXPECT_EQ(made.optimal, expected.optimal);
        // Equal attempts and nodes show that slicing did the same work, not merely that it reached
        // the same board.
        EXPECT_EQ(made.attempts, expected.attempts);
        EXPECT_EQ(made.nodes, expected.nodes);
        EXPECT_EQ(generator.nodes(), expected.nodes);
        // At least one call must have ended unfinished, or the comparison would not have exercised
        // any slicing.
        EXPECT_GT(slices, 0);
        // Replaying the solution from the start must end in a complete board with the colours of
        // the stored win layout.
        Board board = made.start;
        for (const Move& move : made.solution) {
            board.apply(move);
        }
        EXPECT_TRUE(board.isComplete());
        EXPECT_TRUE(board.sameColours(made.win));
    }
}

TEST(LevelGenerator, ProvenOnlyKeepsTryingOrGivesNothing) {
    const LevelPlan plan = planFor(2, 100);
    Solver solver(18);
    LevelGenerator::Options options;
    options.provenOnly = true;
    options.nodeBudget = 1'000'000;
    LevelGenerator proven(plan, 11, options, solver);
    while (!proven.resume(100'000)) {
    }
    ASSERT_TRUE(proven.result().has_value());
    EXPECT_TRUE(proven.result()->optimal);
    const int length = static_cast<int>(proven.result()->solution.size());
    EXPECT_GE(length, plan.minMoves);
    EXPECT_LE(length, plan.maxMoves);
    // Too small a budget to prove anything: no level rather than an unproven one.
    options.nodeBudget = 2;
    // The attempt limit is what ends this run: provenOnly is still set and no attempt can succeed,
    // so it finishes after exactly 30 attempts without a result.
    options.maxAttempts = 30;
    LevelGenerator starved(plan, 11, options, solver);
    while (!starved.resume(100'000)) {
    }
    EXPECT_FALSE(starved.result().has_value());
    EXPECT_EQ(starved.attempts(), 30);
}

TEST(LevelGenerator, NamesTheLevelWhenNoneCanBeMade) {
    Solver solver(16);
    EXPECT_THROW(planFor(3, 101), std::out_of_range);
    try {
        // Pack 1 has 100 levels, so 150 is out of range, and the message must contain the number
        // asked for.
        generatePackLevel(1, 150, 1, 1000, solver);
        FAIL() << "no such level";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("150"), std::string::npos);
    }
}

}  // namespace
}  // namespace veltis
