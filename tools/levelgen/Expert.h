#pragma once
// The expert levels: long boards whose budgets are proven shortest by an exhaustive search, made
// level by level over some jobs, each kept with what its proof searched.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/LevelGenerator.h"
#include "core/Solver.h"
#include "levelgen/LevelFile.h"

namespace veltis::levelgen {

inline const PackInfo EXPERT_PACK{"Expert Pack", "expert.txt"};

// What one proof searched.
struct Proof {
    std::string levelID;
    int moves = 0;
    // The stored solution wins in its moves and no shorter solution exists.
    bool proven = false;
    std::string failure;
    std::vector<std::uint64_t> positionsPerDepth;
    std::uint64_t positions = 0;
    double branching = 0;
    std::uint64_t shortestSolutions = 0;
    // False when the budget ran out while counting them (the proof itself is whole): then
    // shortestSolutions is a floor.
    bool countComplete = false;
    double seconds = 0;
};

// Replays the solution, then searches every depth up to its length with the solver's pruning and
// lower bound, counting the solutions of that length. A budget that runs out before the last depth
// is no proof; one that runs out in it leaves the count unfinished.
Proof proveLevel(const std::string& levelID, const Board& start, const std::vector<Move>& solution,
                 std::uint64_t nodeBudget, Solver& solver);

struct ExpertOptions {
    std::uint64_t seed = 1;
    int jobs = 2;
    // Levels of each budget from minMoves up: fewer of the longest, whose proofs cost the most.
    std::vector<int> perBudget{24, 24, 12};
    int minMoves = 9;
    // Levels drawn per place in the pack; the one with the fewest shortest solutions is kept.
    int candidates = 2;
    std::uint64_t nodeBudget = 300'000'000;
    // Seconds after which no place is begun or carried on (zero: none): the pack keeps the levels
    // made by then, so a run cut short may differ from a whole one.
    double seconds = 0;
};

int expertLevelCount(const ExpertOptions& options);
// The plan of the level at `index` (from 1): the budget rises from minMoves through the pack, and
// within each budget the board grows from 8 x 8 to 10 x 10.
LevelPlan expertPlanFor(int index, const ExpertOptions& options);

struct ExpertPack {
    std::vector<LevelData> levels;
    std::vector<SolutionRecord> solutions;
    std::vector<ReferenceRecord> references;
    std::vector<Proof> proofs;
};

// Same seed, same bytes, whatever the number of jobs. Levels are ordered by budget, then by the
// positions their proofs searched below it, so the difficulty rises; identifiers follow that order.
ExpertPack generateExpert(const ExpertOptions& options, std::ostream& log);

std::string proofsToJson(const std::vector<Proof>& proofs);
std::vector<Proof> proofsFromJson(const std::string& text);

}  // namespace veltis::levelgen
