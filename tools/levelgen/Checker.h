#pragma once
// Validation of the shipped levels: every rule a level must keep, each stored solution replayed, and
// the shortest solutions searched again. Prints one table row per pack.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "levelgen/LevelFile.h"

namespace veltis::levelgen {

struct CheckOptions {
    std::string packsDir;
    // Per level; a level whose search runs out is reported, not failed.
    std::uint64_t nodeBudget = 40'000'000;
    int jobs = 2;
};

// Faults found in one level, without the search; empty when it is sound. levelIndex from 1.
std::vector<std::string> levelFaults(const LevelData& level, const PackInfo& pack, int levelIndex,
                                     const SolutionRecord* solution, const ReferenceRecord* reference);

// Returns the number of faults, each printed on err.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace veltis::levelgen
