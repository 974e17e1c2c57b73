#pragma once
// What the statistics screen shows, worked out from the saved records alone: the scoring records
// (levels solved, their rating, moves against the proven shortest solution, times, points, the day a
// level was first solved) and the daily results (their rating, the streaks). As every other lookup,
// a level counts by its first record, and only a level of a pack or a daily one; a record that
// could not be read was skipped when it was loaded and counts nowhere.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GamePack.h"
#include "game/progress/DailyChallenge.h"
#include "game/progress/GameScoring.h"

namespace veltis::game {

struct StatisticsLine {
    int levels = 0;  // the pack's size; 0 where there is none (daily, total)
    int solved = 0;
    int withinReference = 0;  // rated 2: the level list's full star
    int moveShown = 0;        // solved after a shown move, so rated 1 at most
    int atOptimum = 0;        // solved in the proven shortest number of moves
    double playTimeMs = 0;    // the recorded winning times, summed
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

    // The proven shortest lengths are the scoring's. Daily levels are played on a budget of their
    // proven shortest solution, so each of their wins is at the optimum; their rating is the one
    // their result kept (the day's reference is known only once its level is made).
    static PlayStatistics compute(const std::vector<std::shared_ptr<GamePack>>& packs,
                                  const GameScoring& scoring, const DailyRecords& daily, std::int64_t today);
    static std::string levelKey(const nlohmann::json& levelID) { return levelID.dump(); }
};

}  // namespace veltis::game
