#pragma once
// A swipe on a tile rotates its row or column by one step: the move is applied to the board, and
// every tile follows its colour to the next occupied cell ahead, the front one leaving past the
// edge and coming back into the rear cell. The records change at once; the squares follow in
// 150 ms linear slides started from the frame handler.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/play/PlayState.h"

namespace veltis::game::PlayMoves {

inline constexpr double kSlideMs = 150;
inline constexpr double kBackKeyDelayMs = 1000;
inline constexpr double kRotationVolume = 0.2;
inline constexpr int kRotationChannel = 2;

// The opposite of a direction (LEFT and RIGHT, UP and DOWN).
int opposite(int direction);

// The last tile, in grid order, whose hit square (its displayed side plus the gap, edges
// included) holds the point.
std::optional<std::size_t> touchedTile(const PlayState& state, double x, double y);

// The move a swipe in the direction makes on the tile's row (LEFT, RIGHT) or column (UP, DOWN).
std::optional<Move> moveOf(const PlayState& state, std::size_t tile, int direction);
bool isOffBoard(const PlayState& state, const GameTile& tile);

// Whether a swipe may start a move now: nothing of the last move still pending or sliding (a
// re-entering tile included, so the board never turns under it), and the level not ended.
bool isBoardAtRest(const PlayState& state);
// At rest with the last move's lighting done.
bool isSettled(const PlayState& state);
bool isAnyTileFalling(const PlayState& state);
// A sliding board whose last tile has landed is due its lighting.
void settleIfAtRest(PlayState& state);

// Rotates the line of the tile under (x, y) in the direction, counts the move and queues the
// tiles. Refused (false, nothing counted) with no moves left unless moves are unlimited (the
// tutorial's), while the board is not at rest, or when no tile is under the point.
bool didSwipeBoard(PlayState& state, double x, double y, int direction, bool hasUnlimitedMoves);

// One move: counts it, hides the link bars, applies it to the board and has the tiles follow.
void rotateLine(PlayState& state, std::size_t touched, const Move& move);
// The tiles of the move's line take the cells the board moved their colours to; the front one
// leaves past the edge, to come back into the rear cell. All are queued to slide.
void followMove(PlayState& state, std::size_t touched, const Move& move);

// One step of the move animation (first branch of the frame handler).
void stepMoveAnimation(PlayState& state);

// Counts a move and refreshes the moves-left text and its colour.
void countMove(PlayState& state);
// The moves-left text and its colour for the count as it stands.
void showMovesLeft(PlayState& state);
// At least two digits: "07", "00", "12".
std::string movesText(int movesLeft);
// Green, then orange at 2 left and red at 1, unless the budget itself is that small; nothing
// for 0 (the colour stays).
std::optional<std::string> movesColor(int movesLeft, int moveBudget);

}  // namespace veltis::game::PlayMoves
