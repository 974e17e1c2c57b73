/*
 * Keeps the player's results in one list and the shipped reference results in another, and derives
 * ratings, move budgets and points from them on demand. init has to fill both lists and the table
 * of proven shortest lengths before the lookups mean anything. A win is merged into the player's
 * list, which is then saved and its new total published. When a damaged file could not be set
 * aside, a flag turns saving off, and play goes on from memory.
 */
#include "game/progress/GameScoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DailyLevel.h"
#include "core/FatalError.h"
#include "core/LevelFingerprint.h"
#include "game/progress/SolutionsFile.h"
#include "game/services/leaderboard.h"

namespace veltis::game {

namespace {

// Accepts a JSON number only when it is whole and fits an int: 12 and 12.0 give 12, while 12.5 and
// 3000000000 give nothing. The unsigned test comes first because the library counts unsigned
// values as integers too, and a huge one read as signed would wrap.
std::optional<int> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(n);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            return static_cast<int>(n);
        }
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The finite test is needed since infinity equals its own floor; the range test keeps the
        // cast below defined.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max()) {
            return static_cast<int>(d);
        }
    }
    return std::nullopt;
}

}  // namespace

// Optional keys are written only when they hold something, and "moveshown" only when true, which
// leaves the file in the form fromJson expects.
nlohmann::json ScoringRecord::toJson() const {
    nlohmann::json object{{"levelid", levelid}, {"moves", moves}, {"elapsedtime", elapsedtime}};
    if (levelIndex) {
        object["levelIndex"] = *levelIndex;
    }
    if (moveShown) {
        object["moveshown"] = true;
    }
    if (solvedDay) {
        object["solvedday"] = *solvedDay;
    }
    if (fingerprint) {
        object["fingerprint"] = *fingerprint;
    }
    return object;
}

// One malformed field drops the whole record, so a half-read result never enters the list; the
// fingerprint is the exception.
std::optional<ScoringRecord> ScoringRecord::fromJson(const nlohmann::json& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    const auto id = element.find("levelid");
    const auto moves = element.find("moves");
    const auto time = element.find("elapsedtime");
    if (id == element.end() || !(id->is_string() || id->is_number()) || moves == element.end() ||
        time == element.end() || !time->is_number()) {
        return std::nullopt;
    }
    const double ms = time->get<double>();
    if (!std::isfinite(ms) || ms < 0 || ms > GameScoring::MAX_RECORD_MS) {
        return std::nullopt;
    }
    ScoringRecord record;
    // The identifier stays a JSON value, so the number 7 and the text "7" name different levels.
    record.levelid = *id;
    const auto wholeMoves = wholeNumber(*moves);
    if (!wholeMoves || *wholeMoves < 0) {
        return std::nullopt;
    }
    record.moves = *wholeMoves;
    record.elapsedtime = time->get<double>();
    // A null index counts as absent, but a null "solvedday" below makes the record unreadable.
    if (const auto index = element.find("levelIndex"); index != element.end() && !index->is_null()) {
        record.levelIndex = wholeNumber(*index);
        if (!record.levelIndex) {
            return std::nullopt;
        }
    }
    if (const auto day = element.find("solvedday"); day != element.end()) {
        record.solvedDay = wholeNumber(*day);
        if (!record.solvedDay || *record.solvedDay < 0) {
            return std::nullopt;
        }
    }
    if (const auto shown = element.find("moveshown"); shown != element.end()) {
        if (!shown->is_boolean()) {
            return std::nullopt;
        }
        record.moveShown = shown->get<bool>();
    }
    // Anything but a text is no fingerprint: the record reads as one made before they were kept.
    if (const auto print = element.find("fingerprint"); print != element.end() && print->is_string()) {
        record.fingerprint = print->get<std::string>();
    }
    return record;
}

GameScoring::GameScoring(engine::Engine& engine, const SavedFiles& files, const GameNavigator& navigator,
                         std::string leaderboardId)
    : engine_(engine), files_(files), navigator_(navigator), leaderboardId_(std::move(leaderboardId)) {}

void GameScoring::init() {
    loadRecords();
    loadReference();
    optimum_ = SolutionsFile::provenLengths(engine_.store());
}

void GameScoring::loadRecords() {
    levels_.clear();
    isFileKept_ = false;
    auto loaded = files_.load(SCORING_FILE);
    if (loaded.status == SavedFiles::Status::Read && !loaded.table.is_array()) {
        // Valid JSON of the wrong shape is relabelled as unreadable, so that it takes the same way
        // out as a damaged file.
        loaded = {SavedFiles::Status::Unreadable, nullptr, "it is not a list of records"};
    }
    if (loaded.status == SavedFiles::Status::Unreadable) {
        if (!files_.setAside(SCORING_FILE, loaded.fault)) {
            // No copy of it exists elsewhere: leave it whole and play on from memory
            // (setAside has logged why).
            isFileKept_ = true;
            return;
        }
        // Moved aside, the file is then missing and starts again empty below.
        loaded.status = SavedFiles::Status::Missing;
    }
    if (loaded.status == SavedFiles::Status::Missing) {
        files_.save(nlohmann::json::array(), SCORING_FILE);
        return;
    }
    int unreadable = 0;
    for (const auto& element : loaded.table) {
        if (auto record = ScoringRecord::fromJson(element)) {
            levels_.push_back(std::move(*record));
        } else {
            ++unreadable;
        }
    }
    if (unreadable > 0) {
        // The original keeps the broken records for whoever can mend them; the game goes on
        // with every record it could read, saved at once so the next start is clean.
        const std::string fault =
            std::to_string(unreadable) + (unreadable == 1 ? " record is" : " records are") + " unreadable";
        // Setting the file aside must come before saving: the other way round, the save would
        // overwrite the broken records while no copy of them existed.
        if (files_.setAside(SCORING_FILE, fault)) {
            saveRecords();
        } else {
            // The readable records stay in play, but saveRecords now does nothing, so wins from
            // this session last only until the next load.
            isFileKept_ = true;
        }
    }
}

void GameScoring::saveRecords() const {
    if (isFileKept_) {
        return;
    }
    nlohmann::json table = nlohmann::json::array();
    for (const auto& record : levels_) {
        table.push_back(record.toJson());
    }
    files_.save(table, SCORING_FILE);
}

void GameScoring::loadReference() {
    referenceLevels_.clear();
    for (const char* file : REFERENCE_FILES) {
        const auto table = engine_.store().loadTable(file, engine::BaseDir::Resource);
        // Unlike the player's file, the references are required: a missing table, one with fewer
        // than two records, or a single bad record stops the game.
        if (!table || !table->is_array() || table->size() <= 1) {
            stopGame("Scoring Reference should be available");
        }
        for (std::size_t i = 0; i < table->size(); ++i) {
            auto record = ScoringRecord::fromJson((*table)[i]);
            if (!record) {
                stopGame(std::string(file) + ": record " + std::to_string(i + 1) +
                         " needs \"levelid\", \"moves\" and \"elapsedtime\"");
            }
            // Reference results carry no catalogue position, so pointsOf would add no index points
            // for one.
            record->levelIndex.reset();
            referenceLevels_.push_back(std::move(*record));
        }
    }
}

// The first record with the identifier counts, so later duplicates are ignored. The pointer leads
// into levels_ and must not be kept across a reload or an update that adds a record.
const ScoringRecord* GameScoring::recordFor(const GameLevel* level) const {
    if (level == nullptr || !level->levelID) {
        return nullptr;
    }
    for (const auto& record : levels_) {
        if (record.levelid == *level->levelID) {
            return &record;
        }
    }
    return nullptr;
}

const ScoringRecord* GameScoring::referenceFor(const GameLevel* level) const {
    if (level == nullptr || !level->levelID) {
        return nullptr;
    }
    return referenceWithID(*level->levelID);
}

const ScoringRecord* GameScoring::referenceWithID(const nlohmann::json& levelID) const {
    for (const auto& record : referenceLevels_) {
        if (record.levelid == levelID) {
            return &record;
        }
    }
    return nullptr;
}

// Help caps the rating at 1, whatever the result. Otherwise a win needs both moves and time within
// the reference, ties included, or a time under FAST_WIN_MS, which makes up for any number of
// moves. Against a reference of 5 moves in 20000 ms, 5 moves in 20000 ms rate 2; 6 moves in that
// time rate 2 only if it counts as fast.
int GameScoring::ratingFor(int moves, double elapsedMs, const ScoringRecord* reference, bool moveShown) {
    if (moveShown) {
        return 1;
    }
    if (reference == nullptr) {
        return 2;
    }
    const bool withinReference = moves <= reference->moves && elapsedMs <= reference->elapsedtime;
    return withinReference || elapsedMs < FAST_WIN_MS ? 2 : 1;
}

// The rating is not stored but worked out at each call, so a changed reference changes the rating
// of old wins as well.
int GameScoring::ratingOf(const ScoringRecord& record) const {
    return ratingFor(record.moves, record.elapsedtime, referenceWithID(record.levelid), record.moveShown);
}

int GameScoring::isLevelCompleted(const GameLevel* level) const {
    const auto* record = recordFor(level);
    return record == nullptr ? 0 : ratingOf(*record);
}

// Tells whether a record was made on the level as it is now. Without a fingerprint, the proven
// shortest length decides: if that is 9, a record of 7 moves cannot belong to this content, while
// one of 9 may. With no proven length, the record is accepted.
bool GameScoring::isBudgetRecord(const ScoringRecord& record, const GameLevel& level) const {
    if (record.fingerprint) {
        return *record.fingerprint == LevelFingerprint::of(level);
    }
    const auto proven = optimum_.find(record.levelid.dump());
    return proven == optimum_.end() || record.moves >= proven->second;
}

// The player's own record comes first, then the reference, then DEFAULT_MOVES. An own best of 6 is
// returned even where the reference says 9, and a count below 1 falls back to the default.
int GameScoring::getReferenceMovesForLevel(const GameLevel& level) const {
    const ScoringRecord* found = recordFor(&level);
    if (found != nullptr && !isBudgetRecord(*found, level)) {
        found = nullptr;
    }
    if (found == nullptr) {
        found = referenceFor(&level);
    }
    return found == nullptr || found->moves < 1 ? DEFAULT_MOVES : found->moves;
}

ScoringRecord GameScoring::levelDataMatchingID(const nlohmann::json& levelID) const {
    // The player's list is searched first, so a reference is returned only for a level without a
    // result. An unknown level gives a blank record that carries just the identifier.
    for (const auto* list : {&levels_, &referenceLevels_}) {
        for (const auto& record : *list) {
            if (record.levelid == levelID) {
                return record;
            }
        }
    }
    ScoringRecord none;
    none.levelid = levelID;
    return none;
}

bool GameScoring::hasMadeBetterMovesThanReference(const GameLevel* level, int moves) const {
    const auto* reference = referenceFor(level);
    // Equal moves count as better here, whereas the time check below wants a strictly shorter
    // time.
    return reference == nullptr || moves <= reference->moves || moves == 1;
}

bool GameScoring::hasMadeBetterTimeThanReference(const GameLevel* level, double elapsedMs) const {
    const auto* reference = referenceFor(level);
    return reference == nullptr || elapsedMs < reference->elapsedtime || elapsedMs == 1000;
}

// Merges a win into the level's record or adds a first one. The record is not simply the latest or
// the best win: moves and time may come from different wins, as the branches below decide.
void GameScoring::updateLevel(const nlohmann::json& levelID, int moves, double elapsedMs, bool moveShown,
                              const std::optional<std::string>& fingerprint) {
    ScoringRecord* existing = nullptr;
    for (auto& record : levels_) {
        if (record.levelid == levelID) {
            existing = &record;
            break;
        }
    }
    if (existing != nullptr) {
        // A win without a fingerprint cannot show that the content changed, so it is merged as
        // usual. An old record without one is judged by the proven length, as in isBudgetRecord.
        const bool isOtherContent = [&] {
            if (!fingerprint) {
                return false;
            }
            if (existing->fingerprint) {
                return *existing->fingerprint != *fingerprint;
            }
            const auto proven = optimum_.find(levelID.dump());
            return proven != optimum_.end() && existing->moves < proven->second;
        }();
        // Worked out before any branch writes to the record. Say the player alone has 8 moves, and
        // a helped win takes 6: if the old result rates 2, the helped one is dropped; if it rates
        // 1, the helped one goes in and marks the record as helped.
        const bool lowersRating =
            ratingFor(moves, elapsedMs, referenceWithID(levelID), moveShown) < ratingOf(*existing);
        if (isOtherContent) {
            // Made on the level's earlier content: this win is the first on the level as it is.
            existing->moves = moves;
            existing->elapsedtime = elapsedMs;
            existing->moveShown = moveShown;
            existing->fingerprint = fingerprint;
        } else if (moveShown && !existing->moveShown &&
                   (lowersRating || (moves >= existing->moves && existing->moves != 0))) {
            // A helped win never lowers what the player earned alone, nor lends its time to it.
        } else if (moves <= existing->moves || existing->moves == 0) {
            // Fewer moves wins; the time only improves along with the moves. At equal moves a
            // result counts as helped only when both were.
            const bool isFewer = moves < existing->moves || existing->moves == 0;
            // isFewer and this flag must be settled before moves is overwritten, since both depend
            // on the old count. Zero moves stands for no result yet.
            existing->moveShown = isFewer ? moveShown : existing->moveShown && moveShown;
            existing->moves = moves;
            // With 8 moves in 30000 ms on record, 6 moves in 40000 ms leave 6 moves and 30000 ms.
            // A stored time of zero counts as none and is replaced.
            if (elapsedMs < existing->elapsedtime || existing->elapsedtime == 0) {
                existing->elapsedtime = elapsedMs;
            }
            // A win without a fingerprint leaves the known one in place.
            if (fingerprint) {
                existing->fingerprint = fingerprint;
            }
        }
    } else {
        // The values follow the field order of ScoringRecord. The index comes from the navigator
        // and not from levelID, so the level must still be the current one when its first win is
        // recorded.
        ScoringRecord record{levelID,   moves,        elapsedMs,  navigator_.currentLevelIndex,
                             moveShown, std::nullopt, fingerprint};
        const std::int64_t seconds = engine_.platform().utcNowSeconds();
        // A clock before 1970 leaves the day unset; a negative day would make fromJson refuse the
        // record at the next load.
        if (seconds >= 0) {
            record.solvedDay = static_cast<int>(DailyLevel::dayNumber(seconds));
        }
        levels_.push_back(std::move(record));
    }
    // Runs after every branch, even when the win changed nothing, and saves before the total goes
    // out.
    saveRecords();
    leaderboard::publishToLeaderBoardWithScore(engine_.gameService(), leaderboardId_, getPoints());
}

// Index 3, 4000.5 ms and 3 moves give 300 + 999.5 + 333 = 1632.5. The move points use whole-number
// division, so beyond 1000 moves they are 0, and from 5000 ms on the time adds nothing.
double GameScoring::pointsOf(const ScoringRecord& record) {
    double sum = 0;
    if (record.levelIndex) {
        sum += 100.0 * *record.levelIndex;
    }
    if (5000 - record.elapsedtime > 0) {
        sum += 5000 - record.elapsedtime;
    }
    if (record.moves > 0) {
        sum += 1000 / record.moves;
    }
    return sum;
}

std::int64_t GameScoring::getPoints() const {
    double sum = 0;
    for (const auto& record : levels_) {
        sum += pointsOf(record);
    }
    // Rounded once, at the end: time points keep their fractions until then. Loaded records
    // keep the sum far inside the range; the clamp guards the conversion all the same.
    constexpr double limit = 9.0e18;
    // Two records with 999.5 time points each add 1999; rounding each one down first would give
    // 1998. The limit lies just under the largest 64-bit value, about 9.22e18.
    return static_cast<std::int64_t>(std::floor(std::clamp(sum, -limit, limit)));
}

// Replacing in place keeps one entry per identifier; appended behind an old one, the new reference
// would never be found, as lookups stop at the first match.
void GameScoring::addReferenceLevel(const ScoringRecord& record) {
    for (auto& known : referenceLevels_) {
        if (known.levelid == record.levelid) {
            known = record;
            return;
        }
    }
    referenceLevels_.push_back(record);
}

// Returns a copy, which stays valid when the reference list later changes.
std::optional<ScoringRecord> GameScoring::referenceMatchingID(const nlohmann::json& levelID) const {
    const ScoringRecord* found = referenceWithID(levelID);
    return found == nullptr ? std::nullopt : std::optional<ScoringRecord>(*found);
}

}  // namespace veltis::game
