/*
 * Sums the saved records into one line per pack, one for the daily levels and one for the total.
 * It first maps identifiers to packs and to daily results, then walks the records once, and rounds
 * the points only after the walk. It works from its arguments alone and keeps nothing between
 * calls.
 */
#include "game/progress/PlayStatistics.h"

#include <cmath>
#include <set>

#include "core/DailyLevel.h"

namespace veltis::game {

namespace {

// Points are fractions, so they gather in the caller's double and not in line.points, which stays
// 0 until compute rounds it. Each line needs its own sum.
void add(StatisticsLine& line, const ScoringRecord& record, int rating, bool atOptimum, double& points) {
    ++line.solved;
    line.withinReference += rating == 2 ? 1 : 0;
    line.moveShown += record.moveShown ? 1 : 0;
    line.atOptimum += atOptimum ? 1 : 0;
    line.playTimeMs += record.elapsedtime;
    points += GameScoring::pointsOf(record);
}

}  // namespace

PlayStatistics PlayStatistics::compute(const std::vector<std::shared_ptr<GamePack>>& packs,
                                       const GameScoring& scoring, const DailyRecords& daily,
                                       std::int64_t today) {
    PlayStatistics stats;
    std::map<std::string, std::size_t> packOf;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        stats.packs.push_back({packs[p]->packName, {}});
        stats.packs.back().line.levels = static_cast<int>(packs[p]->levels.size());
        for (const auto& level : packs[p]->levels) {
            if (level && level->levelID) {
                // emplace keeps the first entry, so a level found in two packs counts for the
                // earlier one.
                packOf.emplace(levelKey(*level->levelID), p);
            }
        }
    }
    std::map<std::string, const DailyResult*> dailyResults;
    for (const DailyResult& result : daily.results()) {
        dailyResults.emplace(levelKey(DailyLevel::levelId(result.day)), &result);
    }
    const auto& optimum = scoring.provenOptimum();
    std::vector<double> packPoints(packs.size(), 0);
    double dailyPoints = 0;
    double totalPoints = 0;
    // The window includes today: for day 20000 it starts at 19971, which is slot 0, and today is
    // slot 29.
    const std::int64_t firstDay = today - (CHART_DAYS - 1);
    std::set<std::string> counted;
    for (const ScoringRecord& record : scoring.levels()) {
        const std::string key = levelKey(record.levelid);
        const bool isDaily = DailyLevel::isDailyId(record.levelid);
        const auto pack = packOf.find(key);
        // Past this check a record that is not daily has a valid pack iterator, which the indexing
        // below relies on.
        if ((!isDaily && pack == packOf.end()) || !counted.insert(key).second) {
            continue;
        }
        const auto proven = optimum.find(key);
        const bool atOptimum = isDaily || (proven != optimum.end() && record.moves <= proven->second);
        int rating = scoring.ratingOf(record);
        // A daily record without a kept result keeps the scoring's rating.
        if (const auto result = dailyResults.find(key); isDaily && result != dailyResults.end()) {
            rating = result->second->rating;
        }
        add(stats.total, record, rating, atOptimum, totalPoints);
        if (isDaily) {
            add(stats.daily, record, rating, atOptimum, dailyPoints);
        } else {
            add(stats.packs[pack->second].line, record, rating, atOptimum, packPoints[pack->second]);
        }
        // Both bounds keep the slot within the array; records outside them still count in the
        // lines above.
        if (record.solvedDay && *record.solvedDay >= firstDay && *record.solvedDay <= today) {
            ++stats.solvedPerDay[static_cast<std::size_t>(*record.solvedDay - firstDay)];
        }
    }
    for (std::size_t p = 0; p < packs.size(); ++p) {
        // Each sum is rounded down on its own, so lines need not add up to the total: two packs at
        // 10.6 show 10 each, but 21 together.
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

}  // namespace veltis::game
