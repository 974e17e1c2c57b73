#pragma once
// The four packs, made from a seed: each level is a solved layout of chains between pins, scrambled
// by random swipes, then solved again so that its budget is the shortest solution.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "levelgen/LevelFile.h"
#include "levelgen/Solver.h"

namespace veltis::levelgen {

// What one level of a pack should look like.
struct LevelPlan {
    int rows = 3;
    int columns = 3;
    int pinColours = 1;
    int minMoves = 1;
    int maxMoves = 1;
    int holes = 0;
    int centerPins = 0;
};

inline constexpr int INITIAL_PACK_SIZE = 40;
std::vector<int> packSizes();
// pack from 0 in catalogue order, level from 1.
LevelPlan planFor(int pack, int level);
std::string levelIdFor(int pack, int level);

// Colours that levels are drawn from, most distinct first; no two of them look alike, and red and
// green never meet in one generated level.
std::vector<int> pinColourPool();
inline constexpr int FILLER_COLOUR = 1;

struct GenerateOptions {
    std::uint64_t seed = 1;
    int jobs = 2;
    std::uint64_t nodeBudget = 40'000'000;
};

struct GeneratedLevel {
    LevelData level;
    SolutionRecord solution;
    std::uint64_t nodes = 0;
    int attempts = 0;
};

GeneratedLevel generateLevel(int pack, int level, const GenerateOptions& options, Solver& solver);

struct GeneratedPacks {
    std::vector<std::vector<LevelData>> packs;
    std::vector<SolutionRecord> solutions;
    std::vector<ReferenceRecord> references;
};

// Same seed, same bytes, whatever the number of jobs.
GeneratedPacks generateAll(const GenerateOptions& options, std::ostream& log);

}  // namespace veltis::levelgen
