/*
 * Turns game progress into unlock requests and keeps on file which achievements the service has
 * confirmed. After a win, dispatchAchievementIfNecessary compares the rules with the completed
 * list and asks for what is earned but not listed; the service's answer, arriving later, is what
 * adds an id to that list. The service calls are asynchronous, so each callback holds a weak
 * reference to alive_ and checks it before touching a member. The win screen's side reads
 * unlockAchievementIndex and the descriptions, which loadAllAchievements must have stored first.
 */
#include "game/services/AchievementDispatcher.h"

#include <algorithm>
#include <cstdio>

#include "core/FatalError.h"
#include "game/toolkit/FileUtils.h"

namespace veltis::game {

using nlohmann::json;

namespace {

// An unset question counts as "no": calling an empty std::function would throw.
bool call(const std::function<bool()>& f) {
    return f && f();
}

}  // namespace

// The service, the files and gameCenter are held by reference, so they must outlive the
// dispatcher.
AchievementDispatcher::AchievementDispatcher(engine::GameService& service, const engine::Files& files,
                                             const GameCenterManager& gameCenter,
                                             std::vector<std::string> achievementIds,
                                             AchievementProgress progress, std::function<bool()> isWorking)
    : service_(service),
      files_(files),
      store_(files),
      gameCenter_(gameCenter),
      ids_(std::move(achievementIds)),
      progress_(std::move(progress)),
      isWorking_(std::move(isWorking)) {}

// Destroying alive_ drops its one strong reference, since callbacks hold weak ones. From then on
// expired() is true and late answers return at once.
AchievementDispatcher::~AchievementDispatcher() = default;

bool AchievementDispatcher::doesRuleHold(int position, int levelsDone) const {
    if (position == 1) {
        return call(progress_.haveFinishedTutorial);
    }
    // Position 2 needs 10 levels, position 3 needs 20 and position 36 needs 350. With 25 levels
    // done, 2 and 3 hold and 4 (30 levels) does not.
    if (position >= 2 && position <= 36) {
        return levelsDone >= 10 * (position - 1);
    }
    switch (position) {
        case 37:
            return call(progress_.haveFinishedInitialPack);
        case 38:
            return call(progress_.haveFinishedBeginnerPack);
        case 39:
            return call(progress_.haveFinishedMediumPack);
        case 40:
            return call(progress_.haveFinishedHardPack);
        default:
            return false;
    }
}

// A missing file or one that is not a list reads as "nothing completed", and entries that are not
// texts are skipped. The cost is a repeated unlock request, not a lost one.
std::vector<std::string> AchievementDispatcher::completedList() const {
    std::vector<std::string> out;
    const auto table = store_.loadTable(COMPLETED_FILE);
    if (table && table->is_array()) {
        for (const auto& id : *table) {
            if (id.is_string()) {
                out.push_back(id.get<std::string>());
            }
        }
    }
    return out;
}

bool AchievementDispatcher::isServiceReachable() const {
    // A service kept on the device needs no network: offline wins still unlock there.
    return service_.isOnDevice() || call(isWorking_);
}

void AchievementDispatcher::dispatchAchievementIfNecessary() {
    if (!gameCenter_.isLogged || !isServiceReachable()) {
        return;
    }
    // Read once before the loop: answers that arrive later change the file, not this copy.
    const auto completed = completedList();
    const int levelsDone = progress_.getNumberOfLevelDone ? progress_.getNumberOfLevelDone() : 0;
    // The settings loader insists on a full table; a shorter one (a test's) just earns less.
    const int known = std::min<int>(ACHIEVEMENT_COUNT, static_cast<int>(ids_.size()));
    for (int position = 1; position <= known; ++position) {
        const std::string& id = ids_[static_cast<std::size_t>(position - 1)];
        if (doesRuleHold(position, levelsDone) &&
            std::find(completed.begin(), completed.end(), id) == completed.end()) {
            dispatchAchievementWithKey(id);
            // Set when the unlock is requested, without waiting for the answer. When several are
            // earned at once the highest position stays: with 1 and 2 both new, the index ends at
            // 2.
            unlockAchievementIndex = position;
        }
    }
}

// The index stays set until resetAchievementIndex clears it, so this can hold again on later
// calls. The descriptions are looked up on file here, not in allAchievements.
bool AchievementDispatcher::shouldDispatchLocalAchievement() const {
    return unlockAchievementIndex.has_value() && getAllAchievements().has_value() && gameCenter_.isLogged &&
           isServiceReachable();
}

std::optional<json> AchievementDispatcher::getAllAchievements() const {
    auto table = store_.loadTable(ALL_ACHIEVEMENTS_FILE);
    if (!table || !table->is_array()) {
        return std::nullopt;
    }
    return table;
}

// Positions count from 1 and the array from 0, so position 1 reads entry 0. With 40 entries, 0 and
// 41 both give nothing.
std::optional<std::string> AchievementDispatcher::titleAt(int position) const {
    if (!allAchievements || !allAchievements->is_array() || position < 1 ||
        static_cast<std::size_t>(position) > allAchievements->size()) {
        return std::nullopt;
    }
    const json& entry = (*allAchievements)[static_cast<std::size_t>(position - 1)];
    if (!entry.is_object() || !entry.contains("title") || !entry["title"].is_string()) {
        return std::nullopt;
    }
    return entry["title"].get<std::string>();
}

void AchievementDispatcher::loadAllAchievements() {
    std::weak_ptr<bool> alive = alive_;
    service_.loadAchievementDescriptions(
        [this, alive](std::optional<std::vector<engine::AchievementDescription>> answer) {
            // Comes before any use of a member, because "this" may be gone when the answer
            // arrives.
            if (alive.expired()) {
                return;
            }
            if (!answer) {
                return;  // a failed load keeps the list from before, in memory and on file
            }
            json list = json::array();
            for (const auto& d : *answer) {
                list.push_back(
                    {{"identifier", d.identifier}, {"title", d.title}, {"description", d.description}});
            }
            allAchievements = list;
            store_.saveTable(list, ALL_ACHIEVEMENTS_FILE);
        });
}

void AchievementDispatcher::loadAllCompletedAchievements() {
    std::weak_ptr<bool> alive = alive_;
    service_.loadAchievements([this, alive](std::optional<std::vector<engine::PlayerAchievement>> answer) {
        if (alive.expired() || !answer) {
            return;
        }
        // The local list is never merged with the service's.
        if (FileUtils::doesFileExist(files_, COMPLETED_FILE, engine::BaseDir::Documents)) {
            // Even an empty list on file blocks the import; the service's list only fills in when
            // no file exists.
            return;
        }
        json completed = json::array();
        for (const auto& a : *answer) {
            if (a.isCompleted) {
                completed.push_back(a.identifier);
            }
        }
        store_.saveTable(completed, COMPLETED_FILE);
    });
}

void AchievementDispatcher::dispatchAchievementWithKey(const std::string& identifier) {
    std::weak_ptr<bool> alive = alive_;
    service_.unlockAchievement(identifier, [this, alive](std::optional<std::string> answered) {
        if (alive.expired() || !answered || answered->empty()) {
            return;
        }
        auto loaded = store_.load(COMPLETED_FILE);
        // Valid JSON of another shape is handled like a damaged file, because push_back on an
        // object or a number would throw.
        if (loaded.status == engine::JsonStore::Status::Read && !loaded.table.is_array()) {
            loaded = {engine::JsonStore::Status::Unreadable, nullptr, "it is not a list"};
        }
        if (loaded.status == engine::JsonStore::Status::Unreadable) {
            // A fresh list replaces it: the player's copy goes aside first.
            const auto aside = store_.setAside(COMPLETED_FILE);
            std::fprintf(stderr, "%s\n",
                         engine::JsonStore::setAsideNote(COMPLETED_FILE, loaded.fault, aside).c_str());
        }
        // A file that does not exist yet also ends here, with an empty list and nothing set aside.
        json completed =
            loaded.status == engine::JsonStore::Status::Read ? std::move(loaded.table) : json::array();
        // The id recorded is the one the service answered with, not the one asked for. No
        // duplicate check is needed: a second copy does not change the search in
        // dispatchAchievementIfNecessary.
        completed.push_back(*answered);
        store_.saveTable(completed, COMPLETED_FILE);
    });
}

}  // namespace veltis::game
