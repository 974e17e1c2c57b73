#pragma once
// The shipped solutions of the pack levels, read by the hint (a level's stored moves) and by the
// statistics (the proven shortest lengths).

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Board.h"
#include "engine/io/JsonStore.h"

namespace veltis::game::SolutionsFile {

// The four first packs' solutions, then the expert pack's.
inline constexpr std::array<const char*, 2> PATHS{"assets/packs/solutions.json",
                                                  "assets/packs/expert_solutions.json"};

// More shortest ways of the expert levels, one for each first move that still wins in the budget,
// as the solutions are stored; read by the hint only.
inline constexpr const char* WAYS_PATH = "assets/packs/expert_ways.json";

struct Entry {
    const nlohmann::json& levelID;
    std::string moves;  // as stored: it may not parse
    const nlohmann::json& record;

    // Whether the moves are proven shortest.
    bool optimal() const;
};

// Each entry with a level identifier and a moves text, in file order, until visit answers false.
// Each file is read once per call; a missing or malformed one has no entries.
void forEach(const engine::JsonStore& store, const std::function<bool(const Entry&)>& visit);

// The stored ways of a level that parse, in file order; none when the file is missing or malformed.
std::vector<std::vector<Move>> waysOf(const engine::JsonStore& store, const nlohmann::json& levelID);

// The proven shortest lengths (the entries marked optimal), keyed by the identifier's JSON text.
std::map<std::string, int> provenLengths(const engine::JsonStore& store);

}  // namespace veltis::game::SolutionsFile
