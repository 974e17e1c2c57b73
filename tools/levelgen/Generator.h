#pragma once
// The four packs, made from a seed with the core's level generator, level by level over some jobs.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/LevelGenerator.h"
#include "core/Solver.h"
#include "levelgen/LevelFile.h"

namespace veltis::levelgen {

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

// A level's data from its start and solved boards.
LevelData levelDataOf(const std::string& id, const Board& start, const Board& win, bool isLocked);

GeneratedLevel generateLevel(int pack, int level, const GenerateOptions& options, Solver& solver);

struct GeneratedPacks {
    std::vector<std::vector<LevelData>> packs;
    std::vector<SolutionRecord> solutions;
    std::vector<ReferenceRecord> references;
};

// Same seed, same bytes, whatever the number of jobs.
GeneratedPacks generateAll(const GenerateOptions& options, std::ostream& log);

}  // namespace veltis::levelgen
