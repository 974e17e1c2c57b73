#pragma once
// The pack catalogue and the level in hand: which packs exist, which pack and level the player
// is on, and whether the guided tutorial is running. Screens set the current pack and level and
// the play scene reads them; nothing here is saved.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ColorUtils.h"
#include "core/GamePack.h"

namespace veltis::game {

class GameScoring;

class GameNavigator {
  public:
    static constexpr const char* INITIAL_PACK = "Initial Pack";
    static constexpr const char* BEGINNER_PACK = "Beginner Pack";
    static constexpr const char* MEDIUM_PACK = "Medium Pack";
    static constexpr const char* HARD_PACK = "Hard Pack";
    static constexpr const char* EXPERT_PACK = "Expert Pack";
    static constexpr const char* INITIAL_PACK_FILE = "initial.txt";
    static constexpr const char* BEGINNER_PACK_FILE = "beginner.txt";
    static constexpr const char* MEDIUM_PACK_FILE = "medium.txt";
    static constexpr const char* HARD_PACK_FILE = "hard.txt";
    static constexpr const char* EXPERT_PACK_FILE = "expert.txt";
    static constexpr int INITIAL_PACK_COLOR = 1;
    static constexpr int BEGINNER_PACK_COLOR = 2;
    static constexpr int MEDIUM_PACK_COLOR = 3;
    static constexpr int HARD_PACK_COLOR = 1;
    static constexpr int EXPERT_PACK_COLOR = 2;
    // Where the pack files lie, relative to the resource directory.
    static constexpr const char* PACK_FOLDER = "assets/packs/";

    struct CatalogueEntry {
        const char* packName;
        const char* packFile;
        // The pack whose every level must be solved before this one opens; null: open from the start.
        const char* opensAfter;
    };
    // In catalogue order.
    static constexpr std::array<CatalogueEntry, 5> CATALOGUE{{{INITIAL_PACK, INITIAL_PACK_FILE, nullptr},
                                                              {BEGINNER_PACK, BEGINNER_PACK_FILE, nullptr},
                                                              {MEDIUM_PACK, MEDIUM_PACK_FILE, nullptr},
                                                              {HARD_PACK, HARD_PACK_FILE, nullptr},
                                                              {EXPERT_PACK, EXPERT_PACK_FILE, HARD_PACK}}};
    // The catalogue entry of this pack name, or null.
    static const CatalogueEntry* entryOf(const std::string& packName);

    // resourceDir: the folder that holds "assets".
    explicit GameNavigator(std::filesystem::path resourceDir);

    // The packs in catalogue order, read from their files on the first call only; later
    // calls hand out the same records. A broken pack file stops the game.
    const std::vector<std::shared_ptr<GamePack>>& catalogue() const;
    // Makes the catalogue the pack list.
    void initPackList();
    const std::vector<std::shared_ptr<GamePack>>& getPackList() const { return packList; }
    // Level 1 of the initial pack.
    void selectStarterPack();
    // Both find the current position by the level's identifier and wrap at the ends; an
    // identifier not in the pack leaves the level as it is and sets the index to 1.
    void nextLevel();
    void previousLevel();

    // A pack outside the catalogue stops the game with "SHOULD NOT HAPPENS".
    static Rgb getPackColor(const GamePack& pack);
    static Rgb getPackColorGradient(const GamePack& pack);
    // 0 to 100: the pack's summed ratings over twice its level count, rounded down.
    static int getPackRateCompletion(const GamePack& pack, const GameScoring& scoring);

    std::vector<std::shared_ptr<GamePack>> packList;
    std::shared_ptr<GamePack> currentPack;
    std::optional<int> currentPackColor;
    // Always one of currentPack's levels.
    std::shared_ptr<GameLevel> currentLevel;
    std::optional<int> currentLevelIndex;  // 1-based
    bool isModeTutorial = false;
    std::optional<std::string> playMode;
    // The splash clears it before building the catalogue; packs are then read from the resources.
    bool shouldAllowEditMode = true;

  private:
    mutable std::vector<std::shared_ptr<GamePack>> catalogue_;
    // The 0-based position of currentLevel in currentPack, found by identifier.
    std::optional<std::size_t> currentPosition() const;

    std::filesystem::path resourceDir_;
};

}  // namespace veltis::game
