/*
 * Hands the score to the game service with an empty callback, so the outcome is dropped.
 */
#include "game/services/leaderboard.h"

namespace veltis::game::leaderboard {

void publishToLeaderBoardWithScore(engine::GameService& service, const std::string& leaderboardId,
                                   std::int64_t score) {
    service.submitScore(leaderboardId, score, [](bool) {});
}

}  // namespace veltis::game::leaderboard
