#pragma once
// The shipped solutions of the pack levels, read by the hint (a level's stored moves) and by the
// statistics (the proven shortest lengths).

#include <array>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/JsonStore.h"

namespace veltis::game::SolutionsFile {

// The four first packs' solutions, then the expert pack's.
inline constexpr std::array<const char*, 2> PATHS{"assets/packs/solutions.json",
                                                  "assets/packs/expert_solutions.json"};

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

// The proven shortest lengths (the entries marked optimal), keyed by the identifier's JSON text.
std::map<std::string, int> provenLengths(const engine::JsonStore& store);

}  // namespace veltis::game::SolutionsFile
