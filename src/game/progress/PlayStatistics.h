#pragma once
// What the statistics screen shows, worked out from the saved records alone: the scoring records
// (levels solved, their stars, moves against the proven shortest solution, times, points, the day a
// level was first solved) and the daily results (the streaks). A record that could not be read was
// skipped when it was loaded and counts nowhere.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GamePack.h"
#include "engine/io/JsonStore.h"
#include "game/progress/DailyChallenge.h"
#include "game/progress/GameScoring.h"

namespace veltis::game {

struct StatisticsLine {
    int levels = 0;  // the pack's size; 0 where there is none (daily, total)
    int solved = 0;
    std::array<int, 3> stars{};  // wins of three, two and one star
    int atOptimum = 0;           // solved in the proven shortest number of moves
    double playTimeMs = 0;       // the recorded winning times, summed
    std::int64_t points = 0;
};

struct PlayStatistics {
    static constexpr int CHART_DAYS = 30;

    struct PackLine {
        std::string packName;
        StatisticsLine line;
    };
    std::vector<PackLine> packs;  // in catalogue order
    StatisticsLine daily;
    StatisticsLine total;  // every record, the daily ones too
    int streak = 0;
    int bestStreak = 0;
    // Levels first solved on each of the last 30 UTC days; the last is today.
    std::array<int, CHART_DAYS> solvedPerDay{};

    // optimum: proven shortest lengths by level identifier (levelKey). Daily levels are played on a
    // budget of their proven shortest solution, so each of their wins is at the optimum.
    static PlayStatistics compute(const std::vector<std::shared_ptr<GamePack>>& packs,
                                  const GameScoring& scoring, const std::map<std::string, int>& optimum,
                                  const DailyRecords& daily, std::int64_t today);
    // The proven lengths of the shipped levels (the "optimal" entries of SolutionsFile).
    static std::map<std::string, int> provenOptimum(const engine::JsonStore& store);
    static std::string levelKey(const nlohmann::json& levelID) { return levelID.dump(); }
};

}  // namespace veltis::game
