#pragma once
// Packs, levels and scoring records made up in the test itself, for the tests of the game's
// progress and of its screens.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameLevel.h"
#include "core/GamePack.h"

namespace veltis::game::testing {

inline std::shared_ptr<GameLevel> levelWithID(nlohmann::json id) {
    auto level = std::make_shared<GameLevel>();
    level->levelID = std::move(id);
    return level;
}

inline std::shared_ptr<GamePack> packOf(const std::string& name, const std::vector<nlohmann::json>& ids) {
    std::vector<std::shared_ptr<GameLevel>> levels;
    for (const auto& id : ids) {
        levels.push_back(levelWithID(id));
    }
    return std::make_shared<GamePack>(GamePack::create(name, "test.txt", std::move(levels)));
}

// count levels "<prefix>1", "<prefix>2", ...
inline std::shared_ptr<GamePack> packOf(const std::string& name, const std::string& prefix, int count) {
    std::vector<nlohmann::json> ids;
    for (int i = 1; i <= count; ++i) {
        ids.push_back(prefix + std::to_string(i));
    }
    return packOf(name, ids);
}

inline nlohmann::json record(nlohmann::json id, int moves, double ms, int levelIndex) {
    return {{"levelid", std::move(id)}, {"moves", moves}, {"elapsedtime", ms}, {"levelIndex", levelIndex}};
}

// A record as a win writes it: with the UTC day it was first solved (the headless clock's
// 2026-01-01 unless the test moves it).
inline nlohmann::json solvedRecord(nlohmann::json id, int moves, double ms, int levelIndex, int day = 20454) {
    nlohmann::json r = record(std::move(id), moves, ms, levelIndex);
    r["solvedday"] = day;
    return r;
}

}  // namespace veltis::game::testing
