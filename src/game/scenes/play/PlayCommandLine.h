#pragma once
// Starting the game straight on a level: `veltis --play "<pack name>" <level index>`. The
// application runs its usual start-up (configuration, scoring and unlock records, catalogue),
// then hands the request here instead of showing the splash.

#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"

namespace veltis::game {

struct PlayRequest {
    std::string packName;
    int levelIndex = 1;  // from 1
};

// The request in the arguments (program name excluded), or nothing without "--play". A "--play"
// without a pack name and a whole positive level index stops the game with the usage line.
std::optional<PlayRequest> playRequestFromArguments(const std::vector<std::string>& arguments);

// Makes the level current (outside the tutorial, play mode "play") and enters the play scene on
// it. A pack not in the catalogue or an index outside the pack stops the game with a message
// naming it. The catalogue must be built and the play scene registered.
void startPlayOnLevel(Game& game, const PlayRequest& request);

}  // namespace veltis::game
