/*
 * Generates one level per day in idle slices and keeps the player's results, with their streak, in
 * a file. prepare() queues the work, step() advances it until the state is Ready or Failed, and
 * makeCurrent() hands the finished pack to the navigator; it must wait for Ready because it
 * dereferences pack_. The records are loaded on first use, before a win is added, so that saving
 * doesn't drop earlier results. A win is filed under levelDay_, the day last prepared, which may
 * no longer be today().
 */
#include "game/progress/DailyChallenge.h"

#include <algorithm>
#include <cmath>

#include "core/DailyLevel.h"
#include "game/progress/LevelSession.h"

namespace veltis::game {

namespace {

// A float holding a whole number is accepted, so 12.0 reads as 12 and 12.5 is refused. The 1e15
// bound keeps the cast within range and below the point where doubles skip integers.
std::optional<std::int64_t> wholeOf(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15) {
            return static_cast<std::int64_t>(d);
        }
    }
    return std::nullopt;
}

// Both bounds are inclusive, and out is written only on success.
bool readWhole(const nlohmann::json& object, const char* key, std::int64_t low, std::int64_t high,
               std::int64_t& out) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return false;
    }
    const auto value = wholeOf(*found);
    if (!value || *value < low || *value > high) {
        return false;
    }
    out = *value;
    return true;
}

std::optional<DailyResult> resultOf(const nlohmann::json& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    std::int64_t day = 0;
    std::int64_t moves = 0;
    std::int64_t rating = 0;
    const auto time = element.find("elapsedtime");
    // The order of the tests matters: time is compared with end() before it is dereferenced, and
    // known to be a number before it is read as one.
    if (!readWhole(element, "day", -1'000'000'000, 1'000'000'000, day) ||
        !readWhole(element, "moves", 1, 1000, moves) || time == element.end() || !time->is_number() ||
        !std::isfinite(time->get<double>()) || time->get<double>() < 0) {
        return std::nullopt;
    }
    // A rating outside 1 to 2, such as 5, also takes this path.
    if (!readWhole(element, "rating", 1, 2, rating)) {
        // Results saved before the rating was: three stars were the win within the reference.
        std::int64_t stars = 0;
        if (!readWhole(element, "stars", 1, 3, stars)) {
            return std::nullopt;
        }
        // Three stars become rating 2; one or two become 1.
        rating = stars == 3 ? 2 : 1;
    }
    return DailyResult{day, static_cast<int>(moves), time->get<double>(), static_cast<int>(rating)};
}

}  // namespace

// Keeps one result per day. A replay can improve that day's result but returns before the streak
// is touched, so solving the same day twice counts once.
void DailyRecords::recordWin(const DailyResult& result) {
    for (DailyResult& known : results_) {
        if (known.day != result.day) {
            continue;
        }
        // Rating outranks moves, and moves outrank time: rating 2 in 9 moves replaces rating 1 in
        // 7, and at equal ratings 7 moves beat 9 however long they took. A full tie keeps the
        // stored result.
        if (result.rating > known.rating ||
            (result.rating == known.rating &&
             (result.moves < known.moves ||
              (result.moves == known.moves && result.elapsedtime < known.elapsedtime)))) {
            known = result;
        }
        return;
    }
    results_.push_back(result);
    // With day 10 as the last solved and a streak of 3, a win on day 11 makes it 4 and one on day
    // 13 restarts it at 1. A win on an earlier day leaves it as it is.
    if (!lastSolvedDay_ || result.day > *lastSolvedDay_ + 1) {
        streak_ = 1;
    } else if (result.day == *lastSolvedDay_ + 1) {
        ++streak_;
    }
    lastSolvedDay_ = std::max(lastSolvedDay_.value_or(result.day), result.day);
    bestStreak_ = std::max(bestStreak_, streak_);
}

// The pointer leads into results_, so adding another day can invalidate it.
const DailyResult* DailyRecords::resultFor(std::int64_t day) const {
    for (const DailyResult& result : results_) {
        if (result.day == day) {
            return &result;
        }
    }
    return nullptr;
}

// The streak survives the day after the last win, while it can still be extended: last solved on
// day 10, it shows on day 11 and reads 0 from day 12. streak_ itself is left for the next win to
// reset.
int DailyRecords::currentStreak(std::int64_t today) const {
    return lastSolvedDay_ && today <= *lastSolvedDay_ + 1 ? streak_ : 0;
}

nlohmann::json DailyRecords::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const DailyResult& result : results_) {
        list.push_back({{"day", result.day},
                        {"moves", result.moves},
                        {"elapsedtime", result.elapsedtime},
                        {"rating", result.rating},
                        // For builds that read only the stars they used to show.
                        {"stars", result.rating == 2 ? 3 : 1}});
    }
    nlohmann::json table{{"results", list}, {"streak", streak_}, {"bestStreak", bestStreak_}};
    // The key is left out when nothing has been solved, so that fromJson finds no day rather than
    // a made-up one.
    if (lastSolvedDay_) {
        table["lastSolvedDay"] = *lastSolvedDay_;
    }
    return table;
}

DailyRecords DailyRecords::fromJson(const nlohmann::json& table, int& skipped) {
    DailyRecords records;
    skipped = 0;
    if (!table.is_object()) {
        return records;
    }
    if (const auto list = table.find("results"); list != table.end() && list->is_array()) {
        for (const auto& element : *list) {
            const auto result = resultOf(element);
            // The first result for a day wins; a later duplicate counts as skipped, just like a
            // malformed element.
            if (result && records.resultFor(result->day) == nullptr) {
                records.results_.push_back(*result);
            } else {
                ++skipped;
            }
        }
    }
    auto count = [&](const char* key) {
        std::int64_t value = 0;
        return readWhole(table, key, 0, 1'000'000, value) ? static_cast<int>(value) : 0;
    };
    records.streak_ = count("streak");
    // The best streak is raised to the current one if the file says less, which keeps best >=
    // current.
    records.bestStreak_ = std::max(count("bestStreak"), records.streak_);
    if (std::int64_t last = 0; readWhole(table, "lastSolvedDay", -1'000'000'000, 1'000'000'000, last)) {
        records.lastSolvedDay_ = last;
    }
    // A streak needs the day it ends on.
    if (!records.lastSolvedDay_) {
        // The latest day among the results stands in for the missing one; with no results either,
        // the streak drops to 0.
        for (const DailyResult& result : records.results_) {
            records.lastSolvedDay_ = std::max(records.lastSolvedDay_.value_or(result.day), result.day);
        }
        if (!records.lastSolvedDay_) {
            records.streak_ = 0;
        }
    }
    return records;
}

DailyChallenge::DailyChallenge(engine::Engine& engine, const SavedFiles& files,
                               std::function<std::int64_t()> utcNowSeconds)
    : engine_(engine), files_(files), utcNowSeconds_(std::move(utcNowSeconds)) {}

// The idle work captures this, so it has to be withdrawn before the object goes.
DailyChallenge::~DailyChallenge() {
    stopWork();
}

const DailyRecords& DailyChallenge::records() {
    if (!loaded_) {
        load();
    }
    return records_;
}

void DailyChallenge::load() {
    // Set before reading, so a failed load is not tried again and can't replace records gathered
    // since.
    loaded_ = true;
    auto loaded = files_.load(RESULTS_FILE);
    // Every table the game writes has its list of results: one without is not the game's to overwrite.
    if (loaded.status == SavedFiles::Status::Read &&
        (!loaded.table.is_object() || !loaded.table.contains("results") ||
         !loaded.table["results"].is_array())) {
        loaded = {SavedFiles::Status::Unreadable, nullptr, "it is not a table of daily results"};
    }
    if (loaded.status == SavedFiles::Status::Unreadable) {
        files_.setAside(RESULTS_FILE, loaded.fault);
        records_ = DailyRecords{};
        return;
    }
    if (loaded.status == SavedFiles::Status::Missing) {
        records_ = DailyRecords{};
        return;
    }
    int skipped = 0;
    records_ = DailyRecords::fromJson(loaded.table, skipped);
    if (skipped > 0) {
        // Kept aside whole for whoever can mend it; the readable results are saved at once.
        if (files_.setAside(
                RESULTS_FILE,
                std::to_string(skipped) + (skipped == 1 ? " result is" : " results are") + " unreadable")) {
            files_.save(records_.toJson(), RESULTS_FILE);
        }
    }
}

std::int64_t DailyChallenge::today() const {
    return DailyLevel::dayNumber(utcNowSeconds_());
}

std::int64_t DailyChallenge::secondsToNextDay() const {
    const std::int64_t now = utcNowSeconds_();
    // Day n ends at second (n + 1) * 86400; in day 0, at second 86390, that leaves 10.
    return (DailyLevel::dayNumber(now) + 1) * 86400 - now;
}

void DailyChallenge::prepare() {
    const std::int64_t day = today();
    // A repeated call on the same day changes nothing, so progress is kept. Failed counts as
    // settled too: the plan and seed are derived from the day alone, so another try would start
    // from the same inputs.
    if ((state_ == State::Ready || state_ == State::Working || state_ == State::Failed) && levelDay_ == day) {
        return;
    }
    // The old day's work is withdrawn first, so that two idle tasks never drive the same
    // generator.
    stopWork();
    levelDay_ = day;
    pack_.reset();
    solution_.clear();
    state_ = State::Working;
    work_ = engine_.addIdleWork([this] { return step(); });
}

// Returns true while more slices are needed and false once the level is made, has failed or is no
// longer wanted.
bool DailyChallenge::step() {
    if (state_ != State::Working) {
        return false;
    }
    // stopWork drops the generator but not the solver, so a solver may already be here when the
    // day changes in mid-search.
    if (!generator_) {
        // Made in the first slice rather than with the screen that asks for it: the solver's
        // table then comes once that screen's pictures are in, not on top of them.
        if (!solver_) {
            solver_ = std::make_unique<Solver>(DailyLevel::SOLVER_TABLE_BITS);
        }
        generator_ =
            std::make_unique<LevelGenerator>(DailyLevel::planFor(levelDay_), DailyLevel::seedFor(levelDay_),
                                             DailyLevel::generatorOptions(), *solver_);
    }
    const bool done = generator_->resume(DailyLevel::SLICE_NODES);
    if (done) {
        if (const auto& made = generator_->result()) {
            auto level = std::make_shared<GameLevel>(DailyLevel::gameLevel(levelDay_, *made));
            pack_ = std::make_shared<GamePack>(GamePack::create(PACK_NAME, "", {level}));
            solution_ = made->solution;
            state_ = State::Ready;
        } else {
            state_ = State::Failed;
        }
        // The engine drops the work when this slice answers; nothing is left for it to call.
        work_.reset();
        // The generator was built on *solver_, so it is released first.
        generator_.reset();
        solver_.reset();
    }
    // Called after the state is settled, so the last call already sees Ready or Failed.
    if (onProgress) {
        onProgress();
    }
    return !done;
}

void DailyChallenge::stopWork() {
    if (work_) {
        engine_.removeIdleWork(*work_);
        work_.reset();
    }
    generator_.reset();
}

double DailyChallenge::progress() const {
    if (state_ == State::Ready) {
        return 1;
    }
    // There is no generator before the first slice, nor after a failure, and both read as 0.
    if (!generator_) {
        return 0;
    }
    // Most days are proven within a million positions.
    return 1 - std::exp(-static_cast<double>(generator_->nodes()) / 300'000.0);
}

bool DailyChallenge::isDailyPack(const GamePack* pack) {
    return pack != nullptr && pack->packName == PACK_NAME;
}

void DailyChallenge::makeCurrent(GameNavigator& navigator, GameScoring& scoring) const {
    const auto& level = pack_->levels.front();
    const int moves = static_cast<int>(solution_.size());
    // The length of the generator's solution is the reference for moves, and the reference time is
    // derived from it.
    scoring.addReferenceLevel({level->levelID.value_or(nullptr), moves, referenceTimeMs(moves), std::nullopt,
                               false, std::nullopt, std::nullopt});
    navigator.currentPack = pack_;
    // A pack colour already set is kept; 4 is used only when there is none.
    navigator.currentPackColor = navigator.currentPackColor.value_or(4);
    navigator.currentLevel = level;
    navigator.currentLevelIndex = 1;
    navigator.playMode = "play";
    LevelSession::endTutorial(navigator);
}

void DailyChallenge::recordWin(int moves, double elapsedMs, int rating) {
    if (!loaded_) {
        load();
    }
    records_.recordWin({levelDay_, moves, elapsedMs, rating});
    files_.save(records_.toJson(), RESULTS_FILE);
}

}  // namespace veltis::game
