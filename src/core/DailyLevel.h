#pragma once
// The level of the day: the same for every player on one UTC day, made from the day's number by
// the level generator, of the Medium Pack's difficulty (4 to 6 moves, 6 x 6 to 8 x 8 cells) and
// proven shortest before it is shown.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameLevel.h"
#include "core/LevelGenerator.h"

namespace veltis::DailyLevel {

// Searched positions per attempt; counted, so every device makes the same level.
inline constexpr std::uint64_t NODE_BUDGET = 400'000;
inline constexpr int MAX_ATTEMPTS = 2000;
// Searched positions per slice of work between frames: about a millisecond here.
inline constexpr std::uint64_t SLICE_NODES = 2500;
// Enough for the daily boards' searches; far smaller than the tools' table.
inline constexpr int SOLVER_TABLE_BITS = 18;

// Days since 1970-01-01 in UTC; a time before it gives a negative day.
std::int64_t dayNumber(std::int64_t utcSeconds);
// "2026-12-24".
std::string dateText(std::int64_t day);
// "daily-2026-12-24": no pack level has such an identifier.
std::string levelId(std::int64_t day);
// Whether a level identifier is one that levelId gives.
bool isDailyId(const nlohmann::json& levelID);

LevelPlan planFor(std::int64_t day);
LevelGenerator::Options generatorOptions();
std::uint64_t seedFor(std::int64_t day);

// The level as a pack file would hold it.
GameLevel gameLevel(std::int64_t day, const GeneratedBoard& made);

}  // namespace veltis::DailyLevel
