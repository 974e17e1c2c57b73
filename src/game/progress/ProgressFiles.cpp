/*
 * Gathers the player's progress from four saved files into one ProgressValue, and merges another
 * such value back into those files. Reading takes over the members that pass its checks and
 * settles the value at the end. Merging handles each file apart: load, compare, and write only if
 * something changed. A file that is there but cannot be used adds nothing to a read and is left
 * untouched by a merge. No table is kept between calls, so an owner holding a file's content in
 * memory has to load it again after a merge.
 */
#include "game/progress/ProgressFiles.h"

#include "game/progress/UnlockedLevelChecker.h"
#include "game/services/AchievementDispatcher.h"

namespace veltis::game {

namespace {

// The file's table when it is there and of the given kind; nothing for a missing file (an empty
// table of that kind is then given) and for one that cannot be used.
std::optional<nlohmann::json> tableOf(const SavedFiles& files, const char* name, bool isList) {
    const auto loaded = files.load(name);
    if (loaded.status == SavedFiles::Status::Missing) {
        return isList ? nlohmann::json::array() : nlohmann::json::object();
    }
    // Comparing is_array with isList rejects a list where an object is wanted and the reverse. A
    // number, string or null would still pass when an object is wanted, hence the last test.
    if (loaded.status != SavedFiles::Status::Read || loaded.table.is_array() != isList ||
        (!isList && !loaded.table.is_object())) {
        return std::nullopt;
    }
    return loaded.table;
}

// False for a number stored with a fraction part, even 3.0, so the later reads as integers never
// cut anything off.
bool isWhole(const nlohmann::json& value) {
    return value.is_number_integer();
}

}  // namespace

ProgressFiles::ProgressFiles(const SavedFiles& files) : files_(files) {}

ProgressValue ProgressFiles::read(std::int64_t epoch) const {
    ProgressValue value;
    value.epoch = epoch;
    if (const auto scoring = tableOf(files_, GameScoring::SCORING_FILE, true)) {
        for (const auto& element : *scoring) {
            if (const auto record = ScoringRecord::fromJson(element)) {
                value.addRecord(*record);
            }
        }
    }
    if (const auto unlocks = tableOf(files_, UnlockedLevelChecker::UNLOCK_FILE, false)) {
        for (const auto& key : UnlockedLevelChecker::PACK_KEYS) {
            const auto found = unlocks->find(key.member);
            // The range is checked on the 64-bit value before it is narrowed to int; otherwise
            // 4294967297 could narrow to 1 and pass for a real unlock.
            if (found != unlocks->end() && isWhole(*found) && found->get<std::int64_t>() >= 1 &&
                found->get<std::int64_t>() <= ProgressValue::MAX_UNLOCK) {
                value.unlocks[key.member] = found->get<int>();
            }
        }
    }
    if (const auto daily = tableOf(files_, DailyChallenge::RESULTS_FILE, false)) {
        // The count is not needed here: the readable results are taken and nothing is written
        // back. mergeDaily has to look at it.
        int skipped = 0;
        const DailyRecords records = DailyRecords::fromJson(*daily, skipped);
        for (const DailyResult& result : records.results()) {
            value.addDaily(result);
        }
        value.streak = records.savedStreak();
        value.bestStreak = records.bestStreak();
        value.lastSolvedDay = records.lastSolvedDay();
    }
    if (const auto completed = tableOf(files_, AchievementDispatcher::COMPLETED_FILE, true)) {
        for (const auto& id : *completed) {
            if (id.is_string() && !id.get<std::string>().empty()) {
                value.achievements.insert(id.get<std::string>());
            }
        }
    }
    value.settle();
    return value;
}

// False means that a needed save failed. A file that was passed over as unusable, or that had
// nothing to change, counts as true.
bool ProgressFiles::mergeIn(const ProgressValue& other) const {
    // Each file on its own: one that cannot be written keeps the others' merge.
    const bool scoring = mergeScoring(other);
    // The results are stored first because joining the calls themselves with && would skip the
    // remaining merges after the first failure.
    const bool unlocks = mergeUnlocks(other);
    const bool daily = mergeDaily(other);
    const bool achievements = mergeAchievements(other);
    return scoring && unlocks && daily && achievements;
}

// Works on the file's raw table, so elements that do not parse as records stay in it when it is
// saved.
bool ProgressFiles::mergeScoring(const ProgressValue& other) const {
    auto table = tableOf(files_, GameScoring::SCORING_FILE, true);
    if (!table) {
        return true;
    }
    // The records keep their places (the order they were first made in); a better one replaces
    // its level's record where it stands and a new level's goes at the end.
    std::map<std::string, std::size_t> places;
    // Maps each level's identifier, as JSON text, to the index of its best record in the table.
    // Only indexes of elements that parsed are stored, which is why the records read back through
    // them are dereferenced without a check.
    for (std::size_t i = 0; i < table->size(); ++i) {
        if (const auto record = ScoringRecord::fromJson((*table)[i])) {
            const std::string key = record->levelid.dump();
            const auto known = places.find(key);
            if (known == places.end()) {
                places.emplace(key, i);
            } else if (const auto kept = ScoringRecord::fromJson((*table)[known->second]);
                       isBetterRecord(*record, *kept)) {
                known->second = i;
            }
        }
    }
    bool changed = false;
    // The keys here must have the same JSON text form as those built above, or a known level would
    // be appended a second time.
    for (const auto& [key, record] : other.levels) {
        const auto place = places.find(key);
        if (place == places.end()) {
            table->push_back(record.toJson());
            places.emplace(key, table->size() - 1);
            changed = true;
        } else if (isBetterRecord(record, *ScoringRecord::fromJson((*table)[place->second]))) {
            (*table)[place->second] = record.toJson();
            changed = true;
        }
    }
    // Without a change nothing is written, so a missing file is not created just to hold an empty
    // list.
    return !changed || files_.save(*table, GameScoring::SCORING_FILE);
}

bool ProgressFiles::mergeUnlocks(const ProgressValue& other) const {
    auto table = tableOf(files_, UnlockedLevelChecker::UNLOCK_FILE, false);
    if (!table) {
        return true;
    }
    bool changed = false;
    // Values only go up: 5 here against 8 there becomes 8, while 8 against 5 stays. A missing file
    // gives an empty table, in which no member is found, so it is not created here.
    for (const auto& key : UnlockedLevelChecker::PACK_KEYS) {
        const auto theirs = other.unlocks.find(key.member);
        if (theirs == other.unlocks.end()) {
            continue;
        }
        const auto mine = table->find(key.member);
        // A member the file lacks is rebuilt from the records by its owner; it is not made up here.
        if (mine != table->end() && isWhole(*mine) && mine->get<std::int64_t>() < theirs->second) {
            *mine = theirs->second;
            changed = true;
        }
    }
    return !changed || files_.save(*table, UnlockedLevelChecker::UNLOCK_FILE);
}

bool ProgressFiles::mergeDaily(const ProgressValue& other) const {
    const auto table = tableOf(files_, DailyChallenge::RESULTS_FILE, false);
    if (!table) {
        return true;
    }
    // The merged result is rebuilt from the parsed results alone, so saving it after some were
    // skipped would drop those from the file.
    int skipped = 0;
    const DailyRecords records = DailyRecords::fromJson(*table, skipped);
    if (skipped > 0) {
        // Its owner sets the unreadable results aside first.
        return true;
    }
    // Built from the file in the same way as read does it, and settled, so that the comparison
    // with the merged value is between like forms.
    ProgressValue mine;
    for (const DailyResult& result : records.results()) {
        mine.addDaily(result);
    }
    mine.streak = records.savedStreak();
    mine.bestStreak = records.bestStreak();
    mine.lastSolvedDay = records.lastSolvedDay();
    mine.settle();
    // Only the daily members are copied, which keeps the other value's records, unlocks and
    // achievements out of the merge and the comparison.
    ProgressValue theirs;
    theirs.daily = other.daily;
    theirs.streak = other.streak;
    theirs.bestStreak = other.bestStreak;
    theirs.lastSolvedDay = other.lastSolvedDay;
    const ProgressValue merged = merge(mine, theirs);
    // Equal means the other value adds nothing, and the file is not rewritten.
    if (merged == mine) {
        return true;
    }
    // The saved part must keep the shape that DailyRecords::fromJson reads, since that is how this
    // file is loaded again.
    return files_.save(merged.toJson()["daily"], DailyChallenge::RESULTS_FILE);
}

bool ProgressFiles::mergeAchievements(const ProgressValue& other) const {
    auto table = tableOf(files_, AchievementDispatcher::COMPLETED_FILE, true);
    if (!table) {
        return true;
    }
    // Filled from the file first, so an insert below succeeds only for an identifier the file
    // lacks. Existing entries keep their places and none is removed; new ones go at the end.
    std::set<std::string> known;
    for (const auto& id : *table) {
        if (id.is_string()) {
            known.insert(id.get<std::string>());
        }
    }
    bool changed = false;
    for (const std::string& id : other.achievements) {
        if (known.insert(id).second) {
            table->push_back(id);
            changed = true;
        }
    }
    return !changed || files_.save(*table, AchievementDispatcher::COMPLETED_FILE);
}

}  // namespace veltis::game
