#pragma once
// The highest open level of each pack, kept in "topunlocklevel". Packs open independently:
// level 1 of each is open from the start and solving a level opens the next one of its pack; a
// pack that opens after another (the expert pack, after the hard pack) is entered only then.
// Every query reads the file (unless a save failed, see store()); a missing or unusable file is rebuilt from
// the scoring records, so a query always has an answer.

#include <array>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"
#include "game/progress/SavedFiles.h"

namespace veltis::game {

class UnlockedLevelChecker {
  public:
    static constexpr const char* UNLOCK_FILE = "topunlocklevel";

    struct PackKey {
        const char* packName;
        const char* member;
        // Files saved before the pack came lack its member: that is no damage, the value is rebuilt.
        bool isNewer;
    };
    // In catalogue order.
    static constexpr std::array<PackKey, 5> PACK_KEYS{{{GameNavigator::INITIAL_PACK, "initialpack", false},
                                                       {GameNavigator::BEGINNER_PACK, "beginnerpack", false},
                                                       {GameNavigator::MEDIUM_PACK, "mediumpack", false},
                                                       {GameNavigator::HARD_PACK, "hardpack", false},
                                                       {GameNavigator::EXPERT_PACK, "expertpack", true}}};

    // A rebuild reads the levels from the navigator's catalogue.
    UnlockedLevelChecker(const SavedFiles& files, const GameNavigator& navigator, const GameScoring& scoring);

    // Whether the pack can be entered: every level of the pack it opens after is solved. Asked of
    // the records each time, so a player who had finished that pack finds this one open at once.
    bool isPackOpen(const GamePack& pack) const;
    // Whether level `index` of the current pack is open.
    bool thisLevelAlreadyUnlocked(int index) const;
    // Opens the level after the current one, up to the pack's last level.
    void unlockNextLevel() const;
    // At start-up, once the scoring records are loaded: builds the file when there is none.
    void unlockLevelIfNecessary() const;

  private:
    // The file's values, rebuilding what is missing or unusable and saving the result.
    nlohmann::json readValues() const;
    // The values from the pack files and the scoring records, as at a first start.
    std::map<std::string, int> rebuiltValues() const;
    const char* memberOfCurrentPack() const;
    // Saves the values; when that fails they are kept here and answer the queries until the next
    // change tries again, so an unwritable folder costs one attempt per change, not per query.
    void store(const nlohmann::json& values) const;

    const SavedFiles& files_;
    const GameNavigator& navigator_;
    const GameScoring& scoring_;
    mutable std::optional<nlohmann::json> unsaved_;
};

}  // namespace veltis::game
