#pragma once
// "Show a move": the solver runs from the board as it stands, as idle work within a budget, and the
// tutorial's hand shows the first move of a shortest solution. When none is found within the moves
// left or the budget, the player is offered a restart and then shown the stored solution's first
// move. A level won after a shown move earns two stars at most.

#include <optional>
#include <vector>

#include "core/Board.h"
#include "game/scenes/play/PlayState.h"

namespace veltis::game {
class Game;
class proto;
}  // namespace veltis::game

namespace veltis::game::PlayHint {

// Positions searched before the board counts as too far: about a second here.
inline constexpr std::uint64_t SEARCH_NODES = 3'000'000;
inline constexpr std::uint64_t SLICE_NODES = 2500;

// The search under way, held by the play state.
struct Search;

// The board in the solver's form, as the tiles stand now.
Board currentBoard(const PlayState& state);
// Starts the search; its answer shows the hand or offers the restart.
void showMove(proto& scene);
// The hand over the first tile of the move's line.
void pointAt(proto& scene, const Move& move);
// The search stops and the hand goes (a move made, the board rebuilt, the scene left).
void stop(proto& scene);
// The daily level's own solution, else the shipped one; nothing when unknown.
std::optional<std::vector<Move>> storedSolution(Game& game, const GameLevel& level);

}  // namespace veltis::game::PlayHint
