/*
 * Generates levels with the default options and compares them, with their solutions, to the packs
 * and solutions.json in the assets folder. The shipped solutions are first put in a map by level
 * id, where each generated level then looks up its own. A change in the generator, the solver or
 * the JSON writer that alters the output shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "levelgen/Generator.h"
#include "levelgen/LevelFile.h"

namespace veltis::levelgen {
namespace {

const std::filesystem::path PACKS = std::filesystem::path(VELTIS_ASSETS_DIR) / "packs";

std::map<std::string, SolutionRecord> shippedSolutions() {
    std::map<std::string, SolutionRecord> byId;
    for (const SolutionRecord& record : solutionsFromJson(readFile((PACKS / "solutions.json").string()))) {
        byId[record.levelID] = record;
    }
    return byId;
}

// Moves are compared as text so that a failure prints them in readable form. A mismatch doesn't
// stop the loop, so one run reports each level that differs.
void expectSameSolution(const SolutionRecord& made, const SolutionRecord& shipped) {
    EXPECT_EQ(movesToText(made.moves), movesToText(shipped.moves)) << made.levelID;
    EXPECT_EQ(made.optimal, shipped.optimal) << made.levelID;
}

// The tool must write the packs that ship, to the byte. The first three packs are made whole in a
// few seconds.
TEST(Regenerate, FirstThreePacksAreByteIdentical) {
    Solver solver;
    const GenerateOptions options;
    const std::map<std::string, SolutionRecord> solutions = shippedSolutions();
    const std::vector<int> sizes = packSizes();
    for (int pack = 0; pack < 3; ++pack) {
        std::vector<LevelData> levels;
        // Packs count from 0 and levels from 1.
        for (int level = 1; level <= sizes[pack]; ++level) {
            const GeneratedLevel made = generateLevel(pack, level, options, solver);
            levels.push_back(made.level);
            // at() throws when the shipped solutions lack this id, which fails the test.
            expectSameSolution(made.solution, solutions.at(made.level.levelID));
        }
        EXPECT_EQ(packToJson(levels), readFile((PACKS / packCatalogue()[pack].packFile).string())) << pack;
    }
}

// The hard pack takes minutes in full; some of its levels that are quick to make.
TEST(Regenerate, LevelsOfTheHardPackAreByteIdentical) {
    Solver solver;
    const GenerateOptions options;
    const std::map<std::string, SolutionRecord> solutions = shippedSolutions();
    const std::vector<LevelData> shipped = loadPack(packCatalogue()[3].packFile, PACKS);
    // Stops here on a wrong count, before the loop indexes into the list.
    ASSERT_EQ(static_cast<int>(shipped.size()), packSizes()[3]);
    for (int level : {1, 2, 50, 90, 96}) {
        const GeneratedLevel made = generateLevel(3, level, options, solver);
        // Level 96 is at index 95. The shipped level has been loaded and is written out again, so
        // both sides pass through the same writer.
        EXPECT_EQ(packToJson({made.level}), packToJson({shipped[level - 1]})) << made.level.levelID;
        expectSameSolution(made.solution, solutions.at(made.level.levelID));
    }
}

}  // namespace
}  // namespace veltis::levelgen
