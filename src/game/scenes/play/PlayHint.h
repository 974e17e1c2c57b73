#pragma once
// "Show a move": on the stored solution's way, its next move at once; elsewhere the solver runs
// from the board as it stands, as idle work, while the hint button pulses (a tap on it stops the
// search), and the tutorial's hand shows the first move of a shortest solution. When the search
// proves there is none within the moves left, or runs out of time without a proof, the player is
// told which and offered a restart, then shown the stored solution's first move. A level won after
// a shown move earns two stars at most.

#include <optional>
#include <vector>

#include "core/Board.h"
#include "game/scenes/play/PlayState.h"

namespace veltis::game {
class Game;
class proto;
}  // namespace veltis::game

namespace veltis::game::PlayHint {

inline constexpr double THINKING_PULSE_MS = 450;

// The search under way, held by the play state.
struct Search;

// Starts the search; its answer shows the hand or offers the restart.
void showMove(proto& scene);
// The hand over the first tile of the move's line.
void pointAt(proto& scene, const Move& move);
// A search is under way.
bool isThinking(const PlayState& state);
// The search stops and the hand goes (a move made, the board rebuilt, the scene left).
void stop(proto& scene);
// The level's stored solution, as its session knows it; nothing when unknown.
std::optional<std::vector<Move>> storedSolution(Game& game, const GameLevel& level);

}  // namespace veltis::game::PlayHint
