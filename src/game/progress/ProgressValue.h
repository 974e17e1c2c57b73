#pragma once
// A player's progress as one value that copies on several devices and on the back-end exchange.
// Two values meet by merge(), which gives the same result in any order and any number of times
// (commutative, associative, idempotent), so devices that played apart lose nothing when they meet:
// solved levels are a union where one whole record wins per level, unlocks the highest per pack,
// achievements and daily results unions, the streak worked out again from the merged days. A reset
// raises the epoch: a value of a higher epoch wins whole, so an old copy cannot bring back what was
// deleted.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/progress/DailyChallenge.h"
#include "game/progress/GameScoring.h"

namespace veltis::game {

struct ProgressValue {
    // Caps on a value read from outside: far above what a player reaches, far below harm.
    static constexpr std::size_t MAX_LEVELS = 5000;
    static constexpr std::size_t MAX_DAYS = 40000;
    static constexpr std::size_t MAX_ACHIEVEMENTS = 200;
    static constexpr std::size_t MAX_NAME_LENGTH = 100;
    static constexpr int MAX_UNLOCK = 100000;

    std::int64_t epoch = 0;
    // By the level id's JSON text, so 7 and "7" stay two levels as they are in the packs.
    std::map<std::string, ScoringRecord> levels;
    // Pack member of "topunlocklevel" -> highest open level.
    std::map<std::string, int> unlocks;
    std::set<std::string> achievements;
    std::map<std::int64_t, DailyResult> daily;
    int streak = 0;
    int bestStreak = 0;
    std::optional<std::int64_t> lastSolvedDay;

    bool operator==(const ProgressValue&) const;

    // Makes the streak agree with the days (never shorter than the days show, the last day never
    // before a day solved) and the best streak at least the streak and the longest run of days. merge()
    // expects it done.
    void settle();
    void addRecord(const ScoringRecord& record);
    void addDaily(const DailyResult& result);

    // The form sent to and kept on the back-end.
    nlohmann::json toJson() const;
    // Nothing unless the whole of it is well formed and within the caps: a damaged or hostile
    // copy is refused, never taken in part.
    static std::optional<ProgressValue> fromJson(const nlohmann::json& json);
};

// Whether record a beats b for the same level: fewer moves, then no move shown, then less time,
// then the earlier day (a record without one is older than any with one); the remaining fields
// only break ties, so the order is total and a whole record always wins.
bool isBetterRecord(const ScoringRecord& a, const ScoringRecord& b);
// The better result of one day: more stars, then fewer moves, then less time.
bool isBetterDaily(const DailyResult& a, const DailyResult& b);
// The run of consecutive days in the value's results that ends on `day` (0 when it is not solved).
int runEndingOn(const ProgressValue& value, std::int64_t day);
// The longest run of consecutive days in the value's results.
int longestRun(const ProgressValue& value);

ProgressValue merge(const ProgressValue& a, const ProgressValue& b);

}  // namespace veltis::game
