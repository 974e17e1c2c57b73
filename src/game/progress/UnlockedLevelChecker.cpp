/*
 * Answers which levels and packs are open, and opens the next level after a solved one. The level
 * queries go through readValues(), which returns a number for each member of PACK_KEYS, repairing
 * and saving the file on the way if needed. A change goes through store(), whose unsaved copy
 * takes precedence over the file until a save succeeds. Whether a pack is open is worked out from
 * the scoring records instead.
 */
#include "game/progress/UnlockedLevelChecker.h"

#include <algorithm>

#include "core/FatalError.h"
#include "game/progress/LevelSession.h"

namespace veltis::game {

namespace {

bool isValue(const nlohmann::json& object, const char* member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_number_integer();
}

}  // namespace

UnlockedLevelChecker::UnlockedLevelChecker(const SavedFiles& files, const GameNavigator& navigator,
                                           const GameScoring& scoring)
    : files_(files), navigator_(navigator), scoring_(scoring) {}

const char* UnlockedLevelChecker::memberOfCurrentPack() const {
    if (!navigator_.currentPack) {
        stopGame("No current pack to look up in \"" + std::string(UNLOCK_FILE) + "\"");
    }
    for (const auto& key : PACK_KEYS) {
        if (navigator_.currentPack->packName == key.packName) {
            return key.member;
        }
    }
    stopGame("The pack \"" + navigator_.currentPack->packName + "\" has no entry in \"" +
             std::string(UNLOCK_FILE) + "\"");
}

// The same position i is used for PACK_KEYS and the catalogue, so both must list the packs in the
// same order.
std::map<std::string, int> UnlockedLevelChecker::rebuiltValues() const {
    std::map<std::string, int> values;
    const auto& records = scoring_.levels();
    for (std::size_t i = 0; i < PACK_KEYS.size(); ++i) {
        if (records.empty()) {
            values[PACK_KEYS[i].member] = 1;
            continue;
        }
        const auto& levels = navigator_.catalogue()[i]->levels;
        const int count = static_cast<int>(levels.size());
        int top = 0;
        for (const auto& record : records) {
            // A record without a usable position cannot say how far the player came.
            if (!record.levelIndex || *record.levelIndex < 1) {
                continue;
            }
            const bool isInPack = std::any_of(levels.begin(), levels.end(), [&](const auto& level) {
                return level->hasLevelID(record.levelid);
            });
            // A level of the pack solved at a position it no longer has (the pack grew shorter)
            // stands at its end: everything up to it stays open.
            if (isInPack) {
                top = std::max(top, std::min(*record.levelIndex, count));
            }
        }
        // The level after the highest solved one is open. In a pack of 30, a top of 12 gives 13, a
        // top of 30 stays 30, and no solved level gives 1.
        values[PACK_KEYS[i].member] = top < count ? top + 1 : top;
    }
    return values;
}

nlohmann::json UnlockedLevelChecker::readValues() const {
    if (unsaved_) {
        // The file is older than these values after a failed save, so it is not consulted.
        return *unsaved_;
    }
    auto loaded = files_.load(UNLOCK_FILE);
    if (loaded.status == SavedFiles::Status::Read && !loaded.table.is_object()) {
        // A file that parses but is no object is handled as damaged, so it is set aside before a
        // new one is written.
        loaded = {SavedFiles::Status::Unreadable, nullptr, "it is not an object"};
    }
    nlohmann::json values =
        loaded.status == SavedFiles::Status::Read ? loaded.table : nlohmann::json::object();
    std::string badMembers;
    bool isComplete = true;
    for (const auto& key : PACK_KEYS) {
        if (isValue(values, key.member)) {
            continue;
        }
        isComplete = false;
        // A newer pack's member may be missing without blame, but one that is there and is no
        // whole number counts as damage.
        if (!key.isNewer || values.contains(key.member)) {
            badMembers += badMembers.empty() ? key.member : std::string(", ") + key.member;
        }
    }
    if (isComplete) {
        return values;
    }
    if (loaded.status == SavedFiles::Status::Unreadable) {
        // The set-aside has to come before store() below, which writes under the same name.
        files_.setAside(UNLOCK_FILE, loaded.fault);
    } else if (loaded.status == SavedFiles::Status::Read && !badMembers.empty()) {
        files_.setAside(UNLOCK_FILE, "it lacks a whole number for " + badMembers);
    }
    // Values that could be read stand; only the others come from the scoring records.
    const auto rebuilt = rebuiltValues();
    for (const auto& key : PACK_KEYS) {
        if (!isValue(values, key.member)) {
            values[key.member] = rebuilt.at(key.member);
        }
    }
    store(values);
    return values;
}

bool UnlockedLevelChecker::isPackOpen(const GamePack& pack) const {
    const auto* entry = GameNavigator::entryOf(pack.packName);
    if (entry == nullptr || entry->opensAfter == nullptr) {
        // An unknown pack, or one with nothing to wait for, is open.
        return true;
    }
    for (const auto& before : navigator_.getPackList()) {
        if (before->packName == entry->opensAfter) {
            return std::all_of(before->levels.begin(), before->levels.end(),
                               [&](const auto& level) { return scoring_.isLevelCompleted(level.get()) > 0; });
        }
    }
    // The pack to finish first is not in the list, so it cannot be shown as solved and this one
    // stays closed.
    return false;
}

bool UnlockedLevelChecker::thisLevelAlreadyUnlocked(int index) const {
    // A level of its own (the daily level) is a pack of one, always open.
    if (!LevelSession::of(navigator_).opensLevels()) {
        return index == 1;
    }
    const char* member = memberOfCurrentPack();
    return index <= readValues()[member].get<std::int64_t>();
}

void UnlockedLevelChecker::unlockNextLevel() const {
    if (!LevelSession::of(navigator_).opensLevels()) {
        return;
    }
    const char* member = memberOfCurrentPack();
    if (!navigator_.currentLevelIndex) {
        stopGame("No current level to unlock after");
    }
    auto values = readValues();
    const auto count = static_cast<std::int64_t>(navigator_.currentPack->levels.size());
    // After level 5 of 30 the candidate is 6; after level 30 it stays 30, as there is no level 31.
    const auto candidate = std::min<std::int64_t>(*navigator_.currentLevelIndex + 1, count);
    // Values only go up: replaying level 3 with 13 open gives the candidate 4 and writes nothing.
    if (values[member].get<std::int64_t>() < candidate) {
        values[member] = candidate;
        store(values);
    }
}

void UnlockedLevelChecker::store(const nlohmann::json& values) const {
    if (files_.save(values, UNLOCK_FILE)) {
        unsaved_.reset();
    } else {
        // Keeps the whole table, so the next change builds on it and its save carries both
        // changes.
        unsaved_ = values;
    }
}

void UnlockedLevelChecker::unlockLevelIfNecessary() const {
    // Called for its side effect; the values are not needed here.
    readValues();
}

}  // namespace veltis::game
