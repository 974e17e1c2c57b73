/*
 * Turns the command line into a request and the request into a running level. Parsing checks only
 * the form of the arguments; startPlayOnLevel checks them against the catalogue, fills in the
 * navigator and then enters the play scene. Bad input ends in stopGame, and the code after each
 * check relies on that call not returning.
 */
#include "game/scenes/play/PlayCommandLine.h"

#include <charconv>

#include "core/FatalError.h"
#include "game/scenes/play/proto.h"

namespace veltis::game {

namespace {

constexpr const char* kUsage = "usage: veltis --play \"<pack name>\" <level index>";

std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must take up the whole text: "12" gives 12, while "12a" stops early and is
    // refused, as are empty and overflowing input.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PlayRequest> playRequestFromArguments(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--play") {
            continue;
        }
        if (i + 2 >= arguments.size() || arguments[i + 1].empty()) {
            stopGame(kUsage);
        }
        const auto index = wholeNumber(arguments[i + 2]);
        if (!index || *index < 1) {
            stopGame(kUsage);
        }
        return PlayRequest{arguments[i + 1], *index};
    }
    return std::nullopt;
}

void startPlayOnLevel(Game& game, const PlayRequest& request) {
    GameNavigator& nav = game.navigator;
    std::shared_ptr<GamePack> pack;
    // The name must match exactly, and the first match wins.
    for (const auto& candidate : nav.getPackList()) {
        if (candidate->packName == request.packName) {
            pack = candidate;
            break;
        }
    }
    if (!pack) {
        stopGame("--play: no pack named \"" + request.packName + "\"");
    }
    const int count = static_cast<int>(pack->levels.size());
    if (request.levelIndex < 1 || request.levelIndex > count) {
        stopGame("--play: \"" + request.packName + "\" has no level " + std::to_string(request.levelIndex) +
                 " (it has " + std::to_string(count) + ")");
    }
    nav.currentPack = pack;
    // Levels are counted from 1 but stored from 0: a request for 3 takes levels[2], while
    // currentLevelIndex stays 3.
    nav.currentLevel = pack->levels[static_cast<std::size_t>(request.levelIndex - 1)];
    nav.currentLevelIndex = request.levelIndex;
    nav.playMode = "play";
    nav.isModeTutorial = false;
    game.engine.scenes().gotoScene(proto::NAME);
}

}  // namespace veltis::game
