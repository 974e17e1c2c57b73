/*
 * Decides which of two records or daily results is better, merges two progress values, and
 * converts a value to and from JSON. Levels and days enter through addRecord() and addDaily(), so
 * reading and merging resolve duplicates by the same rule. The streak figures are derived last,
 * from the finished day map: fromJson() ends with settle(), and merge() works them out after
 * joining the days. A new field has to be handled in operator==, merge(), toJson() and fromJson()
 * alike.
 */
#include "game/progress/ProgressValue.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace veltis::game {

namespace {

// A record without a day was made before days were kept: older than any dated one.
std::int64_t dayOrder(const std::optional<int>& day) {
    return day ? *day : -1;
}

// Gives a whole number within low and high, or nothing. A float counts when it has no fraction, so
// 3.0 gives 3 and 3.5 is refused.
std::optional<std::int64_t> wholeIn(const nlohmann::json& value, std::int64_t low, std::int64_t high) {
    std::int64_t n = 0;
    if (value.is_number_integer()) {
        // Compared unsigned first: a value above INT64_MAX would not survive the conversion to a
        // signed type below. The cast of high needs high to be zero or more.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
            return std::nullopt;
        }
        n = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // Tested before the cast, because converting a NaN, an infinity or an out-of-range double
        // to an integer is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e15) {
            return std::nullopt;
        }
        n = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (n < low || n > high) {
        return std::nullopt;
    }
    return n;
}

bool sameRecord(const ScoringRecord& a, const ScoringRecord& b) {
    // Two records are the same when they would be saved the same, so a field toJson() leaves out
    // does not count.
    return a.toJson() == b.toJson();
}

bool sameDaily(const DailyResult& a, const DailyResult& b) {
    return a.day == b.day && a.moves == b.moves && a.elapsedtime == b.elapsedtime && a.rating == b.rating;
}

constexpr std::int64_t MAX_DAY = 1'000'000'000;

}  // namespace

// The tuple compares from left to right and the smaller one wins: 12 moves with a move shown beat
// 13 without, and at equal moves false sorts before true, so the unaided record wins.
bool isBetterRecord(const ScoringRecord& a, const ScoringRecord& b) {
    const auto key = [](const ScoringRecord& r) {
        // has_value() comes last to tell a missing level index from a stored -1, which
        // value_or(-1) makes equal.
        return std::make_tuple(r.moves, r.moveShown, r.elapsedtime, dayOrder(r.solvedDay),
                               r.levelIndex.value_or(-1), r.levelIndex.has_value());
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb) {
        return ka < kb;
    }
    // Same level key, so only a differently spelt id is left to tell them apart.
    return a.levelid.dump() < b.levelid.dump();
}

bool isBetterDaily(const DailyResult& a, const DailyResult& b) {
    // The rating is negated because more stars are better while the other fields are better when
    // smaller: 3 stars against 2 compares -3 < -2.
    return std::make_tuple(-a.rating, a.moves, a.elapsedtime, a.day) <
           std::make_tuple(-b.rating, b.moves, b.elapsedtime, b.day);
}

// Walks back from the day while each earlier key is exactly one day less. With days 3, 5, 6 and 7,
// the run ending on 7 counts 7, 6 and 5, then stops because 3 is not 7 - 3, and gives 3.
int runEndingOn(const ProgressValue& value, std::int64_t day) {
    int run = 0;
    for (auto it = value.daily.find(day); it != value.daily.end() && it->first == day - run;) {
        ++run;
        // Stepping back from the first element is undefined, so the walk ends here.
        if (it == value.daily.begin()) {
            break;
        }
        --it;
    }
    return run;
}

int longestRun(const ProgressValue& value) {
    int longest = 0;
    int run = 0;
    std::optional<std::int64_t> previous;
    for (const auto& [day, result] : value.daily) {
        // Relies on the map's ascending order. Days 3, 5, 6 and 7 give runs of 1, 1, 2 and 3; a
        // gap starts again at 1 because the day itself counts.
        run = previous && day == *previous + 1 ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = day;
    }
    return longest;
}

bool ProgressValue::operator==(const ProgressValue& other) const {
    const auto sameLevels = std::equal(
        levels.begin(), levels.end(), other.levels.begin(), other.levels.end(),
        [](const auto& a, const auto& b) { return a.first == b.first && sameRecord(a.second, b.second); });
    const auto sameDays = std::equal(
        daily.begin(), daily.end(), other.daily.begin(), other.daily.end(),
        [](const auto& a, const auto& b) { return a.first == b.first && sameDaily(a.second, b.second); });
    return epoch == other.epoch && sameLevels && unlocks == other.unlocks &&
           achievements == other.achievements && sameDays && streak == other.streak &&
           bestStreak == other.bestStreak && lastSolvedDay == other.lastSolvedDay;
}

// The order matters: the streak needs the last day, and the best streak needs the streak.
void ProgressValue::settle() {
    if (!daily.empty()) {
        lastSolvedDay = std::max(lastSolvedDay.value_or(daily.rbegin()->first), daily.rbegin()->first);
    }
    if (!lastSolvedDay) {
        streak = 0;
    } else {
        // Only ever raised: a counted streak of 10 stays 10 even when the kept days show a run of
        // 3.
        streak = std::max(streak, runEndingOn(*this, *lastSolvedDay));
    }
    bestStreak = std::max({bestStreak, streak, longestRun(*this)});
}

// The key is derived from the record itself, so a record cannot be filed under another level.
// Adding the same record twice changes nothing, because a record is not better than itself.
void ProgressValue::addRecord(const ScoringRecord& record) {
    const std::string key = record.levelid.dump();
    const auto found = levels.find(key);
    if (found == levels.end()) {
        levels.emplace(key, record);
    } else if (isBetterRecord(record, found->second)) {
        found->second = record;
    }
}

void ProgressValue::addDaily(const DailyResult& result) {
    const auto found = daily.find(result.day);
    if (found == daily.end()) {
        daily.emplace(result.day, result);
    } else if (isBetterDaily(result, found->second)) {
        found->second = result;
    }
}

ProgressValue merge(const ProgressValue& a, const ProgressValue& b) {
    if (a.epoch != b.epoch) {
        // The higher epoch is taken whole, even when it holds less, and nothing of the other side
        // is mixed in.
        return a.epoch > b.epoch ? a : b;
    }
    ProgressValue out = a;
    for (const auto& [key, record] : b.levels) {
        out.addRecord(record);
    }
    for (const auto& [member, top] : b.unlocks) {
        // A pack that only b has starts here at 0, so b's value is taken.
        auto& mine = out.unlocks[member];
        mine = std::max(mine, top);
    }
    out.achievements.insert(b.achievements.begin(), b.achievements.end());
    for (const auto& [day, result] : b.daily) {
        out.addDaily(result);
    }
    // The streak of the merged days: sides that end on the last day keep what they counted, and
    // days that meet across the sides join up.
    if (a.lastSolvedDay || b.lastSolvedDay) {
        // INT64_MIN stands for a side without a last day, so the other side's day wins.
        const std::int64_t last =
            std::max(a.lastSolvedDay.value_or(INT64_MIN), b.lastSolvedDay.value_or(INT64_MIN));
        out.lastSolvedDay = last;
        // With days 1 to 3 on one side and 4 and 5 on the other, the joined run ending on 5 is 5,
        // more than either side counted alone.
        int streak = runEndingOn(out, last);
        for (const ProgressValue* side : {&a, &b}) {
            // A streak that ended on an earlier day is not carried over; it counts only through
            // days that join up. An empty optional never equals last, so a side without a last day
            // is passed over.
            if (side->lastSolvedDay == last) {
                streak = std::max(streak, side->streak);
            }
        }
        out.streak = streak;
    }
    // Runs that meet across the sides count for the best streak too, wherever they lie.
    out.bestStreak = std::max({a.bestStreak, b.bestStreak, out.streak, longestRun(out)});
    return out;
}

nlohmann::json ProgressValue::toJson() const {
    // The map keys are not written: fromJson() gets them back from each record's level id.
    nlohmann::json levelList = nlohmann::json::array();
    for (const auto& [key, record] : levels) {
        levelList.push_back(record.toJson());
    }
    nlohmann::json days = nlohmann::json::array();
    for (const auto& [day, result] : daily) {
        days.push_back({{"day", result.day},
                        {"moves", result.moves},
                        {"elapsedtime", result.elapsedtime},
                        {"rating", result.rating}});
    }
    nlohmann::json dailyTable{{"results", days}, {"streak", streak}, {"bestStreak", bestStreak}};
    // Left out rather than written as null, since fromJson() refuses a null here.
    if (lastSolvedDay) {
        dailyTable["lastSolvedDay"] = *lastSolvedDay;
    }
    return {{"epoch", epoch},
            {"levels", levelList},
            {"unlocks", unlocks},
            {"achievements", achievements},
            {"daily", dailyTable}};
}

std::optional<ProgressValue> ProgressValue::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto member = [&](const char* name) -> const nlohmann::json* {
        const auto found = json.find(name);
        return found == json.end() ? nullptr : &*found;
    };
    ProgressValue value;
    const auto* epoch = member("epoch");
    const auto* levelList = member("levels");
    const auto* unlockTable = member("unlocks");
    const auto* achievementList = member("achievements");
    const auto* dailyTable = member("daily");
    // Each pointer is tested for null before it is used, so the order within each group of
    // conditions matters. The caps count entries as sent, before duplicates are joined.
    if (!epoch || !levelList || !levelList->is_array() || levelList->size() > MAX_LEVELS || !unlockTable ||
        !unlockTable->is_object() || unlockTable->size() > MAX_LEVELS || !achievementList ||
        !achievementList->is_array() || achievementList->size() > MAX_ACHIEVEMENTS || !dailyTable ||
        !dailyTable->is_object()) {
        return std::nullopt;
    }
    // Half the range as the top leaves room to raise an accepted epoch without overflow.
    const auto epochValue = wholeIn(*epoch, 0, INT64_MAX / 2);
    if (!epochValue) {
        return std::nullopt;
    }
    value.epoch = *epochValue;
    for (const auto& element : *levelList) {
        const auto record = ScoringRecord::fromJson(element);
        if (!record ||
            (record->levelid.is_string() && record->levelid.get<std::string>().size() > MAX_NAME_LENGTH)) {
            return std::nullopt;
        }
        // Two entries for one level are no error; the better one stays.
        value.addRecord(*record);
    }
    for (const auto& [name, top] : unlockTable->items()) {
        // The lower bound is 1, so an entry of 0 refuses the whole value. The upper bound keeps
        // the cast to int exact.
        const auto n = wholeIn(top, 1, MAX_UNLOCK);
        if (name.size() > MAX_NAME_LENGTH || !n) {
            return std::nullopt;
        }
        value.unlocks[name] = static_cast<int>(*n);
    }
    for (const auto& id : *achievementList) {
        if (!id.is_string() || id.get<std::string>().empty() ||
            id.get<std::string>().size() > MAX_NAME_LENGTH) {
            return std::nullopt;
        }
        value.achievements.insert(id.get<std::string>());
    }
    const auto results = dailyTable->find("results");
    if (results == dailyTable->end() || !results->is_array() || results->size() > MAX_DAYS) {
        return std::nullopt;
    }
    int skipped = 0;
    // The list is wrapped in an object because the daily reader expects it under "results". That
    // reader passes over entries it cannot use and counts them; here a single one refuses the
    // copy.
    const DailyRecords records = DailyRecords::fromJson({{"results", *results}}, skipped);
    if (skipped > 0) {
        return std::nullopt;
    }
    for (const DailyResult& result : records.results()) {
        value.addDaily(result);
    }
    const auto count = [&](const char* name, std::int64_t high) -> std::optional<std::int64_t> {
        const auto found = dailyTable->find(name);
        return found == dailyTable->end() ? std::nullopt : wholeIn(*found, 0, high);
    };
    const auto streak = count("streak", static_cast<std::int64_t>(MAX_DAYS));
    const auto best = count("bestStreak", static_cast<std::int64_t>(MAX_DAYS));
    if (!streak || !best) {
        return std::nullopt;
    }
    value.streak = static_cast<int>(*streak);
    value.bestStreak = static_cast<int>(*best);
    if (const auto last = dailyTable->find("lastSolvedDay"); last != dailyTable->end()) {
        // May be absent, but once present it must be a whole number in range.
        value.lastSolvedDay = wholeIn(*last, -MAX_DAY, MAX_DAY);
        if (!value.lastSolvedDay) {
            return std::nullopt;
        }
    }
    // Raises figures that fall short of the days: a sent streak of 1 with a run of 4 ending on the
    // last day becomes 4.
    value.settle();
    return value;
}

}  // namespace veltis::game
