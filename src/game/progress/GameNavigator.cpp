/*
 * Reads the level packs once, keeps them as shared records, and steps a current level through its
 * pack. Stepping starts from the level's identifier and not from the stored index, so the 1-based
 * index shown to the player is derived anew on each move. The pack list has to be filled from the
 * catalogue before the starter pack can be selected. Colours and completion are computed from the
 * pack handed in and leave the navigator's state alone.
 */
#include "game/progress/GameNavigator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/FatalError.h"
#include "core/LevelProvider.h"
#include "game/progress/GameScoring.h"

namespace veltis::game {

namespace {

struct PackColors {
    std::string_view packName;
    std::string_view color;
    std::string_view gradient;
};

// The expert pack's crimson stays apart from the daily row's violet and the hard pack's orange, and
// both its shades read at 3:1 or more on the white rows.
constexpr std::array<PackColors, 5> kPackColors{{{GameNavigator::INITIAL_PACK, "#000000", "#808080"},
                                                 {GameNavigator::BEGINNER_PACK, "#339100", "#59c61d"},
                                                 {GameNavigator::MEDIUM_PACK, "#1752b6", "#22b0f2"},
                                                 {GameNavigator::HARD_PACK, "#ff7800", "#fdd001"},
                                                 {GameNavigator::EXPERT_PACK, "#b3123c", "#d9466b"}}};

const PackColors& colorsOf(const GamePack& pack) {
    for (const auto& entry : kPackColors) {
        if (entry.packName == pack.packName) {
            return entry;
        }
    }
    stopGame("SHOULD NOT HAPPENS");
}

}  // namespace

const GameNavigator::CatalogueEntry* GameNavigator::entryOf(const std::string& packName) {
    for (const auto& entry : CATALOGUE) {
        if (packName == entry.packName) {
            return &entry;
        }
    }
    return nullptr;
}

GameNavigator::GameNavigator(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) {}

const std::vector<std::shared_ptr<GamePack>>& GameNavigator::catalogue() const {
    if (catalogue_.empty()) {
        // The packs gather in a local list that is moved in at the end, so catalogue_ is either
        // empty or whole, and a load cut short by an exception is not taken for a finished one.
        std::vector<std::shared_ptr<GamePack>> packs;
        for (const auto& entry : CATALOGUE) {
            auto levels =
                LevelProvider::levelMatchingPack(std::string(PACK_FOLDER) + entry.packFile, resourceDir_);
            packs.push_back(std::make_shared<GamePack>(
                GamePack::create(entry.packName, entry.packFile, std::move(levels))));
        }
        catalogue_ = std::move(packs);
    }
    return catalogue_;
}

void GameNavigator::initPackList() {
    // Copies the shared pointers, not the packs: both lists lead to the same pack objects, but
    // reordering packList leaves the catalogue as it is.
    packList = catalogue();
}

void GameNavigator::selectStarterPack() {
    for (const auto& pack : packList) {
        if (pack->packName == INITIAL_PACK) {
            currentPack = pack;
            // A pack without levels gives a null current level while the index is still 1, so the
            // index alone does not prove that a level is in hand.
            currentLevel = pack->levels.empty() ? nullptr : pack->levels.front();
            currentLevelIndex = 1;
            currentPackColor = INITIAL_PACK_COLOR;
            return;
        }
    }
    stopGame("The pack list holds no \"" + std::string(INITIAL_PACK) + "\"");
}

std::optional<std::size_t> GameNavigator::currentPosition() const {
    if (!currentPack || !currentLevel || !currentLevel->levelID) {
        return std::nullopt;
    }
    const auto& levels = currentPack->levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Compares identifiers, not pointers, so another object with the same identifier is found
        // too. Where two levels share one, the first is taken.
        if (levels[i]->hasLevelID(*currentLevel->levelID)) {
            return i;
        }
    }
    return std::nullopt;
}

void GameNavigator::nextLevel() {
    const auto position = currentPosition();
    if (!position) {
        currentLevelIndex = 1;
        return;
    }
    const auto& levels = currentPack->levels;
    // In a pack of 25, position 3 moves to 4 and index 5; position 24 fails 25 < 25 and wraps to 0
    // and index 1.
    const std::size_t next = *position + 1 < levels.size() ? *position + 1 : 0;
    currentLevel = levels[next];
    currentLevelIndex = static_cast<int>(next) + 1;
}

void GameNavigator::previousLevel() {
    const auto position = currentPosition();
    if (!position) {
        currentLevelIndex = 1;
        return;
    }
    const auto& levels = currentPack->levels;
    // A position was found, so the pack has at least one level and size() - 1 cannot wrap below
    // zero. In a pack of 25, position 0 goes to 24 and index 25.
    const std::size_t previous = *position > 0 ? *position - 1 : levels.size() - 1;
    currentLevel = levels[previous];
    currentLevelIndex = static_cast<int>(previous) + 1;
}

Rgb GameNavigator::getPackColor(const GamePack& pack) {
    return ColorUtils::hex2rgb(colorsOf(pack).color);
}

Rgb GameNavigator::getPackColorGradient(const GamePack& pack) {
    return ColorUtils::hex2rgb(colorsOf(pack).gradient);
}

// Each level adds its rating of 0, 1 or 2, so a pack is full at twice its level count. Dividing
// before multiplying matters: 29 / 50 is slightly off in binary, and times 100 it lands just under
// 58, which the floor turns into 57.
int GameNavigator::getPackRateCompletion(const GamePack& pack, const GameScoring& scoring) {
    const auto n = pack.levels.size();
    if (n == 0) {
        return 0;
    }
    int sum = 0;
    for (const auto& level : pack.levels) {
        // Once per level, from its first record: a duplicated record counts once.
        sum += scoring.isLevelCompleted(level.get());
    }
    // This order of operations is what the screens show: 29 over 25 levels reads 57, not 58.
    const double rate = std::floor(static_cast<double>(sum) / (static_cast<double>(n) * 2) * 100);
    return static_cast<int>(std::clamp(rate, 0.0, 100.0));
}

}  // namespace veltis::game
