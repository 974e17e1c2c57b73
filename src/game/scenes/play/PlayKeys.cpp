/*
 * Turns key presses into play actions: letter and shoulder keys run a button's action while that
 * button is shown, and arrows move a cursor or turn the line under it. handleKey is the way in; it
 * first changes the cursor, its pick and its shown flag in PlayState, and then drawCursor copies
 * that state to a group of eight bars. placeCursor checks the cell against the current level, grid
 * and tiles, so it belongs after a rebuild of the board. Rows and columns count from 1 throughout.
 */
#include "game/scenes/play/PlayKeys.h"

#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/scenes/play/proto.h"

namespace veltis::game::PlayKeys {

namespace {

using namespace DirectionUtils;
namespace keys = engine::keys;

std::optional<int> directionOfKey(const std::string& name) {
    if (name == keys::UP) {
        return UP;
    }
    if (name == keys::DOWN) {
        return DOWN;
    }
    if (name == keys::LEFT) {
        return LEFT;
    }
    if (name == keys::RIGHT) {
        return RIGHT;
    }
    return std::nullopt;
}

// Brings a 1-based index back into 1..count. The inner + count is needed because % keeps the sign
// in C++: with count 5, index 0 gives (-1 + 5) % 5 + 1 = 5, and index 6 gives 1. count must not be
// 0.
int wrap(int index, int count) {
    return ((index - 1) % count + count) % count + 1;
}

bool isShownButton(const engine::ImagePtr& button) {
    return button && button->isShown();
}

// Two frames, dark outside and white inside, so that it reads on every tile colour.
void buildCursor(PlayState& s) {
    s.cursorView = s.engine.newGroup(&s.view);
    s.cursorView->name = "playCursor";
    // The outer layer is made first, so the bars are children 0 to 3 outside and 4 to 7 inside;
    // drawCursor finds them by that order.
    for (int layer = 0; layer < 2; ++layer) {
        for (int side = 0; side < 4; ++side) {
            auto bar = s.engine.newRect(s.cursorView.get(), 0, 0, 1, 1);
            bar->fill = layer == 0 ? CURSOR_COLOR : engine::Color{1, 1, 1};
        }
    }
}

void drawCursor(PlayState& s) {
    // The group is built on first use, and again if it has been removed from the display since.
    if (!s.cursorView || s.cursorView->isRemoved()) {
        buildCursor(s);
    }
    // The pins go into the same view at each rebuild, so the cursor is raised anew on every draw.
    s.cursorView->DisplayObject::toFront();
    const ScreenPosition centre = PlayLayout::cellPosition(s, s.cursor.row, s.cursor.column);
    s.cursorView->x = centre.x;
    s.cursorView->y = centre.y;
    // Never through an overlay, however it is drawn: it comes back when the overlay has gone.
    s.cursorView->isVisible = s.engine.scenes().overlayName().empty();
    // With a 40 tile and a gap of 1 the outer frame is 40 + 1 + 6 = 47 wide and the inner one 41.
    // The outer bars reach from 23.5 in to 20.5 from the centre, just where the inner frame
    // begins, so the two touch without overlapping.
    const double outer = s.grid._tileWidth + s.grid._tilePaddingWidth + 2 * CURSOR_WIDTH;
    const auto& bars = s.cursorView->children();
    for (int layer = 0; layer < 2; ++layer) {
        const double side = layer == 0 ? outer : outer - 2 * CURSOR_WIDTH;
        const double thick = layer == 0 ? CURSOR_WIDTH : CURSOR_INNER_WIDTH;
        const double mid = side / 2 - thick / 2;
        const double at[4][4] = {
            {0, -mid, side, thick}, {0, mid, side, thick}, {-mid, 0, thick, side}, {mid, 0, thick, side}};
        for (int i = 0; i < 4; ++i) {
            auto& bar = *bars[static_cast<std::size_t>(layer * 4 + i)];
            bar.x = at[i][0];
            bar.y = at[i][1];
            bar.width = at[i][2];
            bar.height = at[i][3];
            // Only the outer frame shows the pick; the inner one keeps the white it was built
            // with.
            if (layer == 0) {
                bar.fill = s.isCellPicked ? PICKED_COLOR : CURSOR_COLOR;
            }
        }
    }
}

// The move a swipe from the cursor's cell makes.
bool turnLine(proto& scene, int direction) {
    PlayState& s = scene.state();
    // The pick is dropped before the test below, so a turn that is refused ends it too.
    s.isCellPicked = false;
    if (!scene.touchManager().isSubscribed()) {
        return false;  // no swipe would be heard now either
    }
    const ScreenPosition centre = PlayLayout::cellPosition(s, s.cursor.row, s.cursor.column);
    scene.didSwipeAt(centre.x, centre.y, direction);
    return true;
}

bool pressButton(proto& scene, const engine::ImagePtr& button, void (*action)(proto&)) {
    // A missing or hidden button leaves the key unused, so false goes back to the caller and the
    // action does not run.
    if (!isShownButton(button)) {
        return false;
    }
    action(scene);
    return true;
}

}  // namespace

Cell stepCell(Cell from, int direction, int rows, int columns) {
    switch (direction) {
        case UP:
            return {wrap(from.row - 1, rows), from.column};
        case DOWN:
            return {wrap(from.row + 1, rows), from.column};
        case LEFT:
            return {from.row, wrap(from.column - 1, columns)};
        case RIGHT:
            return {from.row, wrap(from.column + 1, columns)};
        default:
            return from;
    }
}

std::optional<Cell> firstTileCell(const PlayState& state) {
    std::optional<Cell> first;
    for (const GameTile& t : state.grid.tiles) {
        // Compares rows first and columns second, so the tiles may come in any order: (2,1),
        // (1,3), (1,2) ends with (1,2).
        if (!first || t.tileRow < first->row || (t.tileRow == first->row && t.tileColumn < first->column)) {
            first = Cell{t.tileRow, t.tileColumn};
        }
    }
    return first;
}

bool handleKey(proto& scene, const engine::KeyEvent& event) {
    PlayState& s = scene.state();
    const std::string& name = event.keyName;
    if (name == "r") {
        return pressButton(scene, s.restartButton, PlayControls::didTapRestart);
    }
    if (name == "h") {
        return pressButton(scene, s.hintButton, PlayControls::displayHint);
    }
    if (name == "n" || name == keys::RIGHT_SHOULDER) {
        return pressButton(scene, s.nextButton, PlayControls::didTapNext);
    }
    if (name == "p" || name == keys::LEFT_SHOULDER) {
        return pressButton(scene, s.previousButton, PlayControls::didTapPrevious);
    }
    // Without a grid there is no cell to stand on, and wrap would divide by zero.
    if (s.grid._rows < 1 || s.grid._columns < 1) {
        return false;
    }
    if (name == keys::ENTER || name == keys::SPACE) {
        if (!s.isCursorShown) {
            return false;
        }
        s.isCellPicked = !s.isCellPicked;
        drawCursor(s);
        return true;
    }
    const auto direction = directionOfKey(name);
    if (!direction) {
        return false;
    }
    // The first arrow only brings the cursor up; it neither steps nor turns a line, even with
    // Shift held.
    if (!s.isCursorShown) {
        s.isCursorShown = true;
        s.isCellPicked = false;
        // Remembering the level lets placeCursor tell a rebuild of the same level from a new one.
        s.cursorLevel = s.level;
        s.cursor = firstTileCell(s).value_or(Cell{1, 1});
    } else if (event.isShift || s.isCellPicked) {
        turnLine(scene, *direction);
    } else {
        s.cursor = stepCell(s.cursor, *direction, s.grid._rows, s.grid._columns);
    }
    drawCursor(s);
    return true;
}

void placeCursor(PlayState& s) {
    if (!s.isCursorShown) {
        return;
    }
    const bool isOffGrid = s.cursor.row < 1 || s.cursor.row > s.grid._rows || s.cursor.column < 1 ||
                           s.cursor.column > s.grid._columns;
    if (s.cursorLevel != s.level || isOffGrid) {
        s.cursorLevel = s.level;
        s.isCellPicked = false;
        s.cursor = firstTileCell(s).value_or(Cell{1, 1});
    }
    drawCursor(s);
}

// Hides the drawing alone: isCursorShown and the pick stay, so the next placeCursor can show it
// again. hideCursor clears both, and the next arrow then starts from the first tile.
void coverCursor(PlayState& s) {
    if (s.cursorView) {
        s.cursorView->isVisible = false;
    }
}

void hideCursor(PlayState& s) {
    s.isCursorShown = false;
    s.isCellPicked = false;
    if (s.cursorView) {
        s.cursorView->isVisible = false;
    }
}

}  // namespace veltis::game::PlayKeys
