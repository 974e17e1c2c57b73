#pragma once
// The leaderboard: one operation, a score submitted as the local player's, answer ignored.

#include <cstdint>
#include <string>

#include "engine/services/GameService.h"

namespace veltis::game::leaderboard {

// Sent whether or not the player is signed in; the service decides what to do with it.
void publishToLeaderBoardWithScore(engine::GameService& service, const std::string& leaderboardId,
                                   std::int64_t score);

}  // namespace veltis::game::leaderboard
