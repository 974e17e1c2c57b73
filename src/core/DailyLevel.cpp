/*
 * Turns a UTC day number into the inputs of the level generator, and the generated board into a
 * playable level. dayNumber comes first; planFor, seedFor and levelId then depend on that number
 * alone, and generatorOptions is the same for every day, so these inputs do not vary by device.
 * gameLevel copies the finished board into the form a pack level has.
 */
#include "core/DailyLevel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace veltis::DailyLevel {

namespace {

constexpr const char* ID_PREFIX = "daily-";

// The Medium Pack's boards from 6 x 6 on.
constexpr std::array<LevelPlan, 5> PLANS{{{6, 6, 3, 4, 4, 4, 1},
                                          {6, 6, 4, 5, 5, 4, 1},
                                          {7, 7, 4, 5, 5, 5, 2},
                                          {7, 7, 4, 6, 6, 6, 2},
                                          {8, 8, 4, 6, 6, 8, 2}}};

}  // namespace

std::int64_t dayNumber(std::int64_t utcSeconds) {
    // Division truncates towards zero, so a negative remainder needs one day less: -1 second gives
    // 0 - 1, day -1.
    const std::int64_t day = utcSeconds / 86400;
    return utcSeconds % 86400 < 0 ? day - 1 : day;
}

std::string dateText(std::int64_t day) {
    // Days to the civil calendar (proleptic Gregorian), in eras of 400 years.
    const std::int64_t z = day + 719468;
    // Years run from March here, which puts the leap day last. Day 0 gives era 4, yoe 369, doy 306
    // and mp 10, hence 1 January, and the year rises by one to 1970.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

std::string levelId(std::int64_t day) {
    return ID_PREFIX + dateText(day);
}

bool isDailyId(const nlohmann::json& levelID) {
    // get would throw on a number, so the type is tested first.
    return levelID.is_string() && levelID.get<std::string>().starts_with(ID_PREFIX);
}

LevelPlan planFor(std::int64_t day) {
    const std::int64_t n = static_cast<std::int64_t>(PLANS.size());
    // The second remainder keeps days before 1970 in range: day -1 gives (-1 + 5) % 5 = 4.
    return PLANS[static_cast<std::size_t>(((day % n) + n) % n)];
}

LevelGenerator::Options generatorOptions() {
    LevelGenerator::Options options;
    options.nodeBudget = NODE_BUDGET;
    options.maxAttempts = MAX_ATTEMPTS;
    options.provenOnly = true;
    return options;
}

std::uint64_t seedFor(std::int64_t day) {
    // A negative day wraps modulo 2^64, so different days still give different seeds.
    return static_cast<std::uint64_t>(day);
}

GameLevel gameLevel(std::int64_t day, const GeneratedBoard& made) {
    // The fields a pack file's element would give, each as GameLevel::deserialize sets it.
    GameLevel level;
    level.levelID = levelId(day);
    level.gridRows = made.start.rows();
    level.gridColumns = made.start.columns();
    // A board with a side of 8 gets 30, one of 7 x 7 gets 40.
    level.tileSize = std::max(made.start.rows(), made.start.columns()) > 7 ? 30.0 : 40.0;
    level.isLocked = false;
    level.startConfiguration = made.start.tiles();
    level.winConfiguration = made.win.tiles();
    std::vector<GamePin> pins;
    pins.reserve(made.start.pins().size());
    for (const BoardPin& stored : made.start.pins()) {
        GamePin pin;
        pin.colorIndex = stored.colorIndex;
        pin.gridRow = stored.row;
        pin.gridCol = stored.col;
        pin.orientation = stored.orientation;
        pin.pinSize = "small";
        pins.push_back(pin);
    }
    level.pinConfiguration = std::move(pins);
    return level;
}

}  // namespace veltis::DailyLevel
