#include "game/progress/PlayStatistics.h"

#include <cmath>

#include "core/DailyLevel.h"
#include "game/progress/SolutionsFile.h"

namespace veltis::game {

namespace {

void add(StatisticsLine& line, const ScoringRecord& record, int stars, bool atOptimum, double& points) {
    ++line.solved;
    if (stars >= 1 && stars <= 3) {
        ++line.stars[static_cast<std::size_t>(3 - stars)];
    }
    line.atOptimum += atOptimum ? 1 : 0;
    line.playTimeMs += record.elapsedtime;
    points += GameScoring::pointsOf(record);
}

}  // namespace

PlayStatistics PlayStatistics::compute(const std::vector<std::shared_ptr<GamePack>>& packs,
                                       const GameScoring& scoring, const std::map<std::string, int>& optimum,
                                       const DailyRecords& daily, std::int64_t today) {
    PlayStatistics stats;
    std::map<std::string, std::size_t> packOf;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        stats.packs.push_back({packs[p]->packName, {}});
        stats.packs.back().line.levels = static_cast<int>(packs[p]->levels.size());
        for (const auto& level : packs[p]->levels) {
            if (level && level->levelID) {
                packOf.emplace(levelKey(*level->levelID), p);
            }
        }
    }
    std::vector<double> packPoints(packs.size(), 0);
    double dailyPoints = 0;
    double totalPoints = 0;
    const std::int64_t firstDay = today - (CHART_DAYS - 1);
    for (const ScoringRecord& record : scoring.levels()) {
        const std::string key = levelKey(record.levelid);
        const bool isDaily = DailyLevel::isDailyId(record.levelid);
        const auto proven = optimum.find(key);
        const bool atOptimum = isDaily || (proven != optimum.end() && record.moves <= proven->second);
        const int stars = scoring.starsOf(record);
        add(stats.total, record, stars, atOptimum, totalPoints);
        if (isDaily) {
            add(stats.daily, record, stars, atOptimum, dailyPoints);
        } else if (const auto pack = packOf.find(key); pack != packOf.end()) {
            add(stats.packs[pack->second].line, record, stars, atOptimum, packPoints[pack->second]);
        }
        if (record.solvedDay && *record.solvedDay >= firstDay && *record.solvedDay <= today) {
            ++stats.solvedPerDay[static_cast<std::size_t>(*record.solvedDay - firstDay)];
        }
    }
    for (std::size_t p = 0; p < packs.size(); ++p) {
        stats.packs[p].line.points = static_cast<std::int64_t>(std::floor(packPoints[p]));
    }
    stats.daily.points = static_cast<std::int64_t>(std::floor(dailyPoints));
    stats.total.points = static_cast<std::int64_t>(std::floor(totalPoints));
    for (const auto& pack : stats.packs) {
        stats.total.levels += pack.line.levels;
    }
    stats.streak = daily.currentStreak(today);
    stats.bestStreak = daily.bestStreak();
    return stats;
}

std::map<std::string, int> PlayStatistics::provenOptimum(const engine::JsonStore& store) {
    std::map<std::string, int> lengths;
    SolutionsFile::forEach(store, [&](const SolutionsFile::Entry& entry) {
        if (entry.optimal()) {
            if (const auto parsed = movesFromText(entry.moves)) {
                lengths[levelKey(entry.levelID)] = static_cast<int>(parsed->size());
            }
        }
        return true;
    });
    return lengths;
}

}  // namespace veltis::game
