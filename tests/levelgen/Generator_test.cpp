/*
 * Makes the same level twice from one seed and expects the same level and the same solution. The
 * result is then held against the plan for its pack and number, and against the checker, which
 * must find no fault. At the end another seed must give another level.
 */
#include "levelgen/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "levelgen/Checker.h"

namespace veltis::levelgen {
namespace {

TEST(Generator, SameSeedSameLevelAndEveryLevelIsSound) {
    Solver solver;
    GenerateOptions options;
    options.seed = 77;
    const std::vector<PackInfo> catalogue = packCatalogue();
    for (const auto& [pack, level] : std::vector<std::pair<int, int>>{{0, 9}, {1, 50}, {2, 3}, {2, 45}}) {
        const GeneratedLevel first = generateLevel(pack, level, options, solver);
        const GeneratedLevel again = generateLevel(pack, level, options, solver);
        EXPECT_EQ(packToJson({first.level}), packToJson({again.level}));
        EXPECT_EQ(first.solution.moves, again.solution.moves);
        const LevelPlan plan = planFor(pack, level);
        const int length = static_cast<int>(first.solution.moves.size());
        EXPECT_GE(length, plan.minMoves);
        EXPECT_LE(length, plan.maxMoves);
        // Holes are cells without a start tile, so they are counted as rows times columns less the
        // start tiles.
        EXPECT_EQ(first.level.gridRows * first.level.gridColumns -
                      static_cast<int>(first.level.startConfiguration.size()),
                  plan.holes);
        const ReferenceRecord reference{first.level.levelID, length, referenceElapsedMs(length)};
        EXPECT_EQ(levelFaults(first.level, catalogue[pack], level, &first.solution, &reference),
                  std::vector<std::string>{});
        std::set<int> colours;
        for (const PinData& pin : first.level.pinConfiguration) {
            colours.insert(pin.colorIndex);
        }
        // The set holds a colour once however many pins share it.
        EXPECT_EQ(static_cast<int>(colours.size()), plan.pinColours);
    }
    options.seed = 78;
    // The right side runs on the default options, so 78 is compared with the default seed and not
    // with 77.
    EXPECT_NE(packToJson({generateLevel(1, 50, options, solver).level}),
              packToJson({generateLevel(1, 50, GenerateOptions{}, solver).level}));
}

}  // namespace
}  // namespace veltis::levelgen
