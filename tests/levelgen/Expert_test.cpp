#include "levelgen/Expert.h"

#include <gtest/gtest.h>

#include "BoardRows.h"

namespace veltis::levelgen {
namespace {

// Two moves solve it (both colour-3 tiles under their pins), so a stored solution of two proves,
// a longer one is caught, and one that does not win is no proof.
TEST(ExpertProof, ProvesOnlyAShortestWinningSolution) {
    const Board start =
        makeBoard({"311", "111", "113"}, {{1, 1, DirectionUtils::UP, 3}, {1, 2, DirectionUtils::UP, 3}});
    Solver solver(12);
    struct Case {
        const char* moves;
        bool proven;
        const char* failure;
    };
    const Case cases[] = {
        {"C3D R1R", true, ""},
        {"C3D R1R R2L R2R", false, "a shorter solution exists"},
        {"C3U R2L", false, "does not win"},
    };
    for (const Case& c : cases) {
        const Proof proof = proveLevel("x", start, *movesFromText(c.moves), 1'000'000, solver);
        EXPECT_EQ(proof.proven, c.proven) << c.moves;
        EXPECT_NE(proof.failure.find(c.failure), std::string::npos) << c.moves << ": " << proof.failure;
    }
    const Proof proof = proveLevel("x", start, *movesFromText("C3D R1R"), 1'000'000, solver);
    EXPECT_TRUE(proof.countComplete);
    EXPECT_GE(proof.shortestSolutions, 1u);
    ASSERT_EQ(proof.positionsPerDepth.size(), 3u);
    EXPECT_GT(proof.positionsPerDepth[2], 0u);
    // What is stored reads back as it was.
    const std::vector<Proof> read = proofsFromJson(proofsToJson({proof}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].positionsPerDepth, proof.positionsPerDepth);
    EXPECT_EQ(read[0].shortestSolutions, proof.shortestSolutions);
    EXPECT_EQ(read[0].positions, proof.positions);
}

// Budgets rise through the pack in the runs asked for, and within each run the board grows.
TEST(ExpertProof, PlansRiseThroughThePack) {
    ExpertOptions options;
    options.perBudget = {24, 24, 12};
    ASSERT_EQ(expertLevelCount(options), 60);
    struct Row {
        int index;
        int moves;
        int side;
    };
    for (const Row& row : {Row{1, 9, 8}, Row{8, 9, 8}, Row{9, 9, 9}, Row{24, 9, 10}, Row{25, 10, 8},
                           Row{48, 10, 10}, Row{49, 11, 8}, Row{53, 11, 9}, Row{60, 11, 10}}) {
        const LevelPlan plan = expertPlanFor(row.index, options);
        EXPECT_EQ(plan.minMoves, row.moves) << row.index;
        EXPECT_EQ(plan.maxMoves, row.moves) << row.index;
        EXPECT_EQ(plan.rows, row.side) << row.index;
        EXPECT_EQ(plan.columns, row.side) << row.index;
    }
}

}  // namespace
}  // namespace veltis::levelgen
