/*
 * Reads the shipped solution files and passes over entries it cannot use instead of failing.
 * Nothing is cached: each call loads its files again, so a caller that asks often should keep the
 * result.
 */
#include "game/progress/SolutionsFile.h"

#include "core/Board.h"

namespace veltis::game::SolutionsFile {

bool Entry::optimal() const {
    // An entry without the flag counts as not proven.
    return record.value("optimal", false);
}

void forEach(const engine::JsonStore& store, const std::function<bool(const Entry&)>& visit) {
    for (const char* path : PATHS) {
        const auto table = store.loadTable(path, engine::BaseDir::Resource);
        if (!table || !table->is_array()) {
            continue;
        }
        for (const auto& record : *table) {
            if (!record.is_object()) {
                continue;
            }
            const auto id = record.find("levelID");
            const auto moves = record.find("moves");
            if (id == record.end() || moves == record.end() || !moves->is_string()) {
                continue;
            }
            // The entry refers into the table loaded for this file, so a visitor must copy what it
            // wants to keep after it returns.
            if (!visit(Entry{*id, moves->get<std::string>(), record})) {
                // Leaves both loops, so the files after this one are not loaded either.
                return;
            }
        }
    }
}

std::vector<std::vector<Move>> waysOf(const engine::JsonStore& store, const nlohmann::json& levelID) {
    std::vector<std::vector<Move>> ways;
    const auto table = store.loadTable(WAYS_PATH, engine::BaseDir::Resource);
    if (!table || !table->is_array()) {
        return ways;
    }
    for (const auto& record : *table) {
        // Compared as JSON, so 7 does not match "7".
        if (!record.is_object() || record.value("levelID", nlohmann::json()) != levelID) {
            continue;
        }
        const auto moves = record.find("moves");
        if (moves != record.end() && moves->is_string()) {
            if (auto parsed = movesFromText(moves->get<std::string>())) {
                ways.push_back(std::move(*parsed));
            }
        }
    }
    return ways;
}

std::map<std::string, int> provenLengths(const engine::JsonStore& store) {
    std::map<std::string, int> lengths;
    forEach(store, [&](const Entry& entry) {
        if (entry.optimal()) {
            if (const auto parsed = movesFromText(entry.moves)) {
                // When a level has several proven entries that parse, the last one read stands.
                lengths[entry.levelID.dump()] = static_cast<int>(parsed->size());
            }
        }
        return true;
    });
    return lengths;
}

}  // namespace veltis::game::SolutionsFile
