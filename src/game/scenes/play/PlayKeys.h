#pragma once
// The board by keyboard and controller: the arrows move a cursor over the cells (every cell,
// wrapping at the edges; it comes up on the first tile at the first arrow and goes with the
// next touch); Shift with an arrow, or Enter/Space to pick the cell and then an arrow, turns
// the cell's row or column that way, as a swipe from the cell would. R, H, N and P (and the
// shoulder buttons for P and N) act as the restart, hint, next and previous buttons while
// those are shown.

#include <optional>

#include "engine/input/InputEvents.h"
#include "game/scenes/play/PlayState.h"

namespace veltis::game {
class proto;
}

namespace veltis::game::PlayKeys {

inline constexpr double CURSOR_WIDTH = 3;
inline constexpr double CURSOR_INNER_WIDTH = 1;
inline constexpr engine::Color CURSOR_COLOR{0.1, 0.1, 0.1};
inline constexpr engine::Color PICKED_COLOR{1, 0.55, 0};

// One cell on in the direction, back to the first of the line past its edge.
Cell stepCell(Cell from, int direction, int rows, int columns);
// The first occupied cell in reading order; nothing on an empty board.
std::optional<Cell> firstTileCell(const PlayState& state);

// A key press (not its release) while the play scene is on top; whether it used it.
bool handleKey(proto& scene, const engine::KeyEvent& event);

// Draws the cursor where it stands, above the board; after a rebuild of the board it stays on
// its cell, or goes to the first tile on a new level.
// While an overlay is open the cursor is not drawn (it stays up and comes back with placeCursor).
void placeCursor(PlayState& state);
void coverCursor(PlayState& state);
void hideCursor(PlayState& state);

}  // namespace veltis::game::PlayKeys
