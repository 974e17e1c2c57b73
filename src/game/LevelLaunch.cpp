/*
 * Two command-line switches can start the game on a chosen level or scene: the take functions cut
 * their words out of the argument list, and selectLevel and prepareSceneLaunch then ready the
 * navigator. Failures come back as text and success as nullopt. An absent switch also gives
 * nullopt, so the caller has to look at the optional output to tell whether one was found.
 * selectLevel relies on takeLevelLaunch having refused level numbers below 1.
 */
#include "game/LevelLaunch.h"

#include <charconv>

#include "game/progress/LevelSession.h"

namespace veltis::game {
namespace {

// A pack name that matches none of the four gets the initial pack's colour, so there is no error
// path here.
int packColorIndex(const std::string& packName) {
    if (packName == GameNavigator::BEGINNER_PACK)
        return GameNavigator::BEGINNER_PACK_COLOR;
    if (packName == GameNavigator::MEDIUM_PACK)
        return GameNavigator::MEDIUM_PACK_COLOR;
    if (packName == GameNavigator::HARD_PACK)
        return GameNavigator::HARD_PACK_COLOR;
    if (packName == GameNavigator::EXPERT_PACK)
        return GameNavigator::EXPERT_PACK_COLOR;
    return GameNavigator::INITIAL_PACK_COLOR;
}

}  // namespace

std::optional<std::string> takeLevelLaunch(std::vector<std::string>& args,
                                           std::optional<LevelLaunch>& launch) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--play") {
            continue;
        }
        if (i + 2 >= args.size()) {
            return "--play needs a pack name and a level number";
        }
        LevelLaunch out{args[i + 1], 0};
        const std::string& number = args[i + 2];
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), out.levelIndex);
        // from_chars stops at the first character it can't use, so "3x" yields 3 with end short of
        // the text's end; comparing end is what refuses it.
        if (ec != std::errc{} || end != number.data() + number.size() || out.levelIndex < 1) {
            return "--play: \"" + number + "\" is not a level number";
        }
        launch = out;
        // The words are copied into out before this, because erasing shifts the strings that
        // number refers to. Later arguments move down by three, and a second "--play" would stay
        // in the list.
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 3);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> selectLevel(Game& game, const LevelLaunch& launch) {
    auto& navigator = game.navigator;
    navigator.shouldAllowEditMode = false;
    navigator.initPackList();
    for (const auto& pack : navigator.getPackList()) {
        if (pack->packName != launch.packName) {
            continue;
        }
        // Checked before the current pack and level are touched, so level 5 of a 4-level pack
        // leaves the previous selection in place.
        if (launch.levelIndex > static_cast<int>(pack->levels.size())) {
            return "\"" + launch.packName + "\" has " + std::to_string(pack->levels.size()) +
                   " levels, not " + std::to_string(launch.levelIndex);
        }
        navigator.currentPack = pack;
        navigator.currentPackColor = packColorIndex(pack->packName);
        // The level number is 1-based and the vector 0-based: level 1 is levels[0], while
        // currentLevelIndex keeps the 1.
        navigator.currentLevel = pack->levels[static_cast<std::size_t>(launch.levelIndex - 1)];
        navigator.currentLevelIndex = launch.levelIndex;
        navigator.playMode = "play";
        LevelSession::endTutorial(navigator);
        return std::nullopt;
    }
    return "no pack is named \"" + launch.packName + "\"";
}

std::optional<std::string> takeSceneLaunch(std::vector<std::string>& args,
                                           std::optional<std::string>& scene) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--scene") {
            continue;
        }
        if (i + 1 >= args.size()) {
            return "--scene needs a scene name";
        }
        scene = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return std::nullopt;
    }
    return std::nullopt;
}

void prepareSceneLaunch(Game& game) {
    game.sounds.init();
    game.navigator.shouldAllowEditMode = false;
    game.navigator.initPackList();
}

}  // namespace veltis::game
