/*
 * Checks the level plans and the levels made from them. planFor is asked about every slot of the
 * four packs, for its limits and for difficulty that rises in order. generateLevel is costlier and
 * is tried on a few slots: the same seed must give the same level, the result must keep to its
 * plan, and levelFaults must find nothing in it.
 */
#include "levelgen/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "levelgen/Checker.h"

namespace veltis::levelgen {
namespace {

TEST(Generator, PacksHoldThreeHundredAndSixtyLevels) {
    const std::vector<int> sizes = packSizes();
    EXPECT_EQ(sizes, (std::vector<int>{40, 100, 120, 100}));
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), 360);
    // A set drops repeats, so an id used twice, even in two packs, would leave fewer than 360.
    std::set<std::string> ids;
    for (int pack = 0; pack < 4; ++pack) {
        for (int level = 1; level <= sizes[pack]; ++level) {
            EXPECT_NO_THROW(planFor(pack, level));
            ids.insert(levelIdFor(pack, level));
        }
        // Levels count from 1, so the pack's size is its last valid level and the next one must
        // throw.
        EXPECT_THROW(planFor(pack, sizes[pack] + 1), std::out_of_range);
    }
    EXPECT_EQ(ids.size(), 360u);
}

TEST(Generator, DifficultyGrowsWithinAndAcrossPacks) {
    const std::vector<int> sizes = packSizes();
    // These two carry over from pack to pack, while previousMoves and previousRows start again at
    // 0, since a new pack may open with easier levels than the last one ended with.
    int previousMostMoves = 0;
    int previousLargest = 0;
    for (int pack = 0; pack < 4; ++pack) {
        int previousMoves = 0;
        int previousRows = 0;
        int mostMoves = 0;
        int largest = 0;
        // The seven guided levels come first and teach one move, then two, then a few.
        for (int level = pack == 0 ? 8 : 1; level <= sizes[pack]; ++level) {
            const LevelPlan plan = planFor(pack, level);
            EXPECT_GE(plan.minMoves, previousMoves) << pack << "/" << level;
            // Columns are compared with the rows of the level before, with one to spare: after a
            // board of 5 rows the next needs at least 4 columns.
            EXPECT_GE(plan.columns, previousRows - 1) << pack << "/" << level;
            EXPECT_LE(plan.minMoves, plan.maxMoves);
            previousMoves = plan.minMoves;
            previousRows = plan.rows;
            mostMoves = std::max(mostMoves, plan.maxMoves);
            largest = std::max(largest, plan.rows * plan.columns);
        }
        EXPECT_GE(mostMoves, previousMostMoves);
        // The largest board must grow with every pack, whereas the most moves may stay equal.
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

TEST(Generator, SameSeedSameLevelAndEveryLevelIsSound) {
    // The one solver serves all calls, so the repeated level also shows that nothing left from an
    // earlier search changes the result.
    Solver solver;
    GenerateOptions options;
    options.seed = 77;
    const std::vector<PackInfo> catalogue = packCatalogue();
    for (const auto& [pack, level] : std::vector<std::pair<int, int>>{{0, 9}, {1, 50}, {2, 3}, {2, 45}}) {
        const GeneratedLevel first = generateLevel(pack, level, options, solver);
        const GeneratedLevel again = generateLevel(pack, level, options, solver);
        // Comparing the written text covers every field that goes into a pack file.
        EXPECT_EQ(packToJson({first.level}), packToJson({again.level}));
        EXPECT_EQ(first.solution.moves, again.solution.moves);
        const LevelPlan plan = planFor(pack, level);
        const int length = static_cast<int>(first.solution.moves.size());
        EXPECT_GE(length, plan.minMoves);
        EXPECT_LE(length, plan.maxMoves);
        // Cells without a start tile are the holes, and their number must be exactly the planned
        // one.
        EXPECT_EQ(first.level.gridRows * first.level.gridColumns -
                      static_cast<int>(first.level.startConfiguration.size()),
                  plan.holes);
        const ReferenceRecord reference{first.level.levelID, length, referenceElapsedMs(length)};
        EXPECT_EQ(levelFaults(first.level, catalogue[pack], level, &first.solution, &reference),
                  std::vector<std::string>{});
        // The plan counts different pin colours, not pins, so pins of one colour are merged first.
        std::set<int> colours;
        for (const PinData& pin : first.level.pinConfiguration) {
            colours.insert(pin.colorIndex);
        }
        EXPECT_EQ(static_cast<int>(colours.size()), plan.pinColours);
    }
    // The seed 78 level is compared with one made from default options, which works as long as the
    // default seed is another number.
    options.seed = 78;
    EXPECT_NE(packToJson({generateLevel(1, 50, options, solver).level}),
              packToJson({generateLevel(1, 50, GenerateOptions{}, solver).level}));
}

}  // namespace
}  // namespace veltis::levelgen
