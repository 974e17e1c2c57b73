/*
 * Turns a swipe into a one-step rotation of a row or column. didSwipeBoard finds the touched tile
 * and asks the board whether the move is allowed; rotateLine then counts and applies it, and
 * followMove rewrites the tile records and queues the tiles. From there the frame handler calls
 * stepMoveAnimation, which starts the slides, and onSlideEnded brings the tile that left the board
 * back in from the opposite edge. Queue, tile status and phase together decide when the move is
 * over: settleIfAtRest passes the board on to Lighting once nothing is queued or falling.
 */
#include "game/scenes/play/PlayMoves.h"

#include <algorithm>
#include <cmath>

#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayCues.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game::PlayMoves {

namespace {

using namespace DirectionUtils;

// The symbol keeps to its square wherever the square is put.
void placeSymbol(TileView& view) {
    if (view.symbol) {
        view.symbol->x = view.square->x;
        view.symbol->y = view.square->y;
    }
}

// Runs for both slides of the front tile. The first ends off the board, so the tile is put at the
// opposite edge and queued again; the second ends in its cell, like the single slide of the other
// tiles, and may settle the board.
void onSlideEnded(PlayState& state, std::size_t tile) {
    TileView& view = state.tileViews[tile];
    GameTile& record = state.grid.tiles[tile];
    view.slide = {};
    // The status has to be idle before anything below: settleIfAtRest would otherwise still count
    // this tile as falling, and startSlide would refuse its second slide.
    record.tileStatus = GameTile::K_IDLE;
    view.gem->x = view.square->x;
    view.gem->y = view.square->y;
    view.symbolSlide = {};
    placeSymbol(view);
    if (!isOffBoard(state, record)) {
        settleIfAtRest(state);
        return;
    }
    // The record takes its final cell now, while the square jumps to the edge it comes in from, in
    // line with that cell. A tile that left to the left has RIGHT as its appearance side and takes
    // the default branch.
    const auto entry = state.reentryCells.find(tile);
    if (entry != state.reentryCells.end()) {
        record.tileRow = entry->second.row;
        record.tileColumn = entry->second.column;
        state.reentryCells.erase(entry);
        const ScreenPosition cell = PlayLayout::cellPosition(state, record.tileRow, record.tileColumn);
        switch (record.tileAppearanceSide) {
            case UP:
                view.square->x = cell.x;
                view.square->y = 0;
                break;
            case DOWN:
                view.square->x = cell.x;
                view.square->y = state.engine.contentHeight();
                break;
            case LEFT:
                view.square->x = 0;
                view.square->y = cell.y;
                break;
            default:
                view.square->x = state.engine.contentWidth();
                view.square->y = cell.y;
                break;
        }
        placeSymbol(view);
        // Queued before settleIfAtRest runs below, so the board cannot pass for settled in the gap
        // between the two slides.
        state.pendingTiles.push_back(tile);
    }
    // The back key, ignored since rotateLine, is given back a second after the front tile has
    // left. The weak pointer lets the timer outlive the state without effect.
    const auto weak = state.weak_from_this();
    state.moveTimers.push_back(state.engine.performWithDelay(kBackKeyDelayMs, [weak] {
        if (const auto live = weak.lock(); live && live->hooks.ignoreBackPress) {
            live->hooks.ignoreBackPress(false);
        }
    }));
    settleIfAtRest(state);
}

void startSlide(PlayState& state, std::size_t tile) {
    TileView& view = state.tileViews[tile];
    GameTile& record = state.grid.tiles[tile];
    const ScreenPosition target = PlayLayout::cellPosition(state, record.tileRow, record.tileColumn);
    // stepMoveAnimation calls this for the whole queue on each step, so a tile already under way,
    // or already standing on its cell, has to be left alone.
    if (record.tileStatus != GameTile::K_IDLE || (view.square->x == target.x && view.square->y == target.y)) {
        return;
    }
    record.tileStatus = GameTile::K_FALLING;
    PlayLighting::stopGem(state, tile);
    PlayCues::stopFlash(state, tile);
    // The first frame of the slide is drawn in the frame that starts it, so a swipe shows on
    // screen at once; the rest runs on at the same speed.
    const double frame = std::min(state.engine.frameMs(), kSlideMs);
    // With a 15 ms frame the share is 0.1: a 100-unit slide jumps 10 units now and covers the
    // other 90 in 135 ms, the same speed as 100 in 150. The cap above keeps a long frame from
    // overshooting the target or leaving a negative time.
    const double share = frame / kSlideMs;
    view.square->x += (target.x - view.square->x) * share;
    view.square->y += (target.y - view.square->y) * share;
    engine::TransitionParams slide;
    slide.time = kSlideMs - frame;
    slide.x = target.x;
    slide.y = target.y;
    if (view.symbol) {
        placeSymbol(view);
        engine::TransitionParams follow;
        follow.time = slide.time;
        follow.x = slide.x;
        follow.y = slide.y;
        view.symbolSlide = state.engine.to(view.symbol, std::move(follow));
    }
    const auto weak = state.weak_from_this();
    // The callback knows its tile only by index, which could name another tile once the board is
    // rebuilt; a changed generation makes the late callback do nothing.
    const std::uint64_t generation = state.boardGeneration;
    slide.onComplete = [weak, generation, tile] {
        const auto live = weak.lock();
        if (live && live->boardGeneration == generation) {
            onSlideEnded(*live, tile);
        }
    };
    view.slide = state.engine.to(view.square, std::move(slide));
}

}  // namespace

int opposite(int direction) {
    switch (direction) {
        case LEFT:
            return RIGHT;
        case RIGHT:
            return LEFT;
        case UP:
            return DOWN;
        case DOWN:
            return UP;
        default:
            return direction;
    }
}

// The loop runs on after a hit, so the later tile wins where hit squares meet. With a width of 60,
// scale 1 and a gap of 10, each reaches 35 from its centre; a point midway between centres 70
// apart lies in both.
std::optional<std::size_t> touchedTile(const PlayState& state, double x, double y) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < state.tileViews.size(); ++i) {
        const engine::Rect& square = *state.tileViews[i].square;
        const double side = square.width * std::abs(square.xScale) + state.grid._tilePaddingWidth;
        if (std::abs(x - square.x) <= side / 2 && std::abs(y - square.y) <= side / 2) {
            found = i;
        }
    }
    return found;
}

std::optional<Move> moveOf(const PlayState& state, std::size_t tile, int direction) {
    const GameTile& t = state.grid.tiles[tile];
    if (direction == LEFT || direction == RIGHT) {
        return Move::row(t.tileRow, direction);
    }
    if (direction == UP || direction == DOWN) {
        return Move::column(t.tileColumn, direction);
    }
    return std::nullopt;
}

// Rows and columns count from 1. On a board of 5 columns, 0 and 6 are the columns followMove gives
// to a tile on its way out.
bool isOffBoard(const PlayState& state, const GameTile& tile) {
    return tile.tileRow < 1 || tile.tileRow > state.grid._rows || tile.tileColumn < 1 ||
           tile.tileColumn > state.grid._columns;
}

bool isAnyTileFalling(const PlayState& state) {
    return std::any_of(state.grid.tiles.begin(), state.grid.tiles.end(),
                       [](const GameTile& t) { return t.tileStatus == GameTile::K_FALLING; });
}

bool isBoardAtRest(const PlayState& state) {
    return state.phase == PlayPhase::Idle || state.phase == PlayPhase::Lighting;
}

// Off and Ending count as settled too: only Sliding and Lighting mean that a move is still being
// worked through.
bool isSettled(const PlayState& state) {
    return state.phase != PlayPhase::Sliding && state.phase != PlayPhase::Lighting;
}

void settleIfAtRest(PlayState& state) {
    // Both tests are needed: the queue can run empty while tiles still slide, and a re-entering
    // tile is idle while it waits in the queue. Accepting only Sliding keeps a late call from
    // reviving a board that has ended or left play.
    if (state.phase == PlayPhase::Sliding && state.pendingTiles.empty() && !isAnyTileFalling(state)) {
        state.phase = PlayPhase::Lighting;
    }
}

// The checks come before any change, so a refused swipe leaves count, board and view as they were.
bool didSwipeBoard(PlayState& state, double x, double y, int direction, bool hasUnlimitedMoves) {
    if (state.movesLeft <= 0 && !hasUnlimitedMoves) {
        return false;
    }
    if (!isBoardAtRest(state) || !state.model) {
        return false;
    }
    const auto touched = touchedTile(state, x, y);
    if (!touched) {
        return false;
    }
    const auto move = moveOf(state, *touched, direction);
    if (!move || !state.model->canPlay(*move)) {
        return false;
    }
    rotateLine(state, *touched, *move);
    return true;
}

// Checks nothing itself: the caller must have made sure that the board is at rest and the move
// playable. The phase changes last, when the queue is already filled.
void rotateLine(PlayState& state, std::size_t touched, const Move& move) {
    if (state.hooks.ignoreBackPress) {
        state.hooks.ignoreBackPress(true);
    }
    for (std::size_t pin = 0; pin < state.pins.size(); ++pin) {
        PlayLighting::hidePinLink(state, pin);
    }
    countMove(state);
    if (state.hooks.moveMade) {
        state.hooks.moveMade();
    }
    state.model->apply(move);
    followMove(state, touched, move);
    state.phase = PlayPhase::Sliding;
}

// On a 5-column board, a LEFT move in row 2 with occupied cells 5, 7 and 9 concerns columns 1, 3
// and 5. The first tile goes to column 0 with column 5 as its re-entry cell, the second to column
// 1 and the third to column 3.
void followMove(PlayState& state, std::size_t touched, const Move& move) {
    const Board& board = *state.model;
    const std::vector<int>& line = board.lineCells(move.isRow, move.index);
    const int n = static_cast<int>(line.size());
    // The line's occupied cells in row-major order: LEFT and UP take each tile to the previous one,
    // RIGHT and DOWN to the next; the tile at the front end leaves the board, to come back into the
    // cell at the other end.
    const bool towardsStart = move.direction == LEFT || move.direction == UP;
    const int frontCell = towardsStart ? 0 : n - 1;
    const int rearCell = towardsStart ? n - 1 : 0;
    const int offBoard = towardsStart ? 0 : (move.isRow ? board.columns() : board.rows()) + 1;
    const auto rowOf = [&](int cell) { return cell / board.columns() + 1; };
    const auto columnOf = [&](int cell) { return cell % board.columns() + 1; };

    // The tiles are looked up before any record changes, so each lookup sees the position before
    // the move. Each cell of the line must hold a tile, as the result is dereferenced unchecked.
    std::vector<std::size_t> tiles(line.size());
    for (int k = 0; k < n; ++k) {
        tiles[k] = *state.grid.tileIndexAt(rowOf(line[k]), columnOf(line[k]));
    }
    for (int k = 0; k < n; ++k) {
        GameTile& tile = state.grid.tiles[tiles[k]];
        int& along = move.isRow ? tile.tileColumn : tile.tileRow;
        if (k == frontCell) {
            along = offBoard;
            tile.tileAppearanceSide = opposite(move.direction);
            state.reentryCells[tiles[k]] = {rowOf(line[rearCell]), columnOf(line[rearCell])};
        } else {
            const int next = line[towardsStart ? k - 1 : k + 1];
            along = move.isRow ? columnOf(next) : rowOf(next);
        }
    }
    // Queued as the tiles ahead of the touched one (in grid order), the touched one, those behind.
    const int touchedAt = static_cast<int>(std::find(tiles.begin(), tiles.end(), touched) - tiles.begin());
    // For LEFT or UP the tiles ahead have a lower k than the touched one, for RIGHT or DOWN a
    // higher one. With the middle of three touched, k = 0 is ahead on LEFT and k = 2 on RIGHT.
    std::vector<std::size_t> ahead, behind;
    for (int k = 0; k < n; ++k) {
        if (k != touchedAt) {
            ((k < touchedAt) == towardsStart ? ahead : behind).push_back(tiles[k]);
        }
    }
    std::sort(ahead.begin(), ahead.end());
    std::sort(behind.begin(), behind.end());
    state.pendingTiles.insert(state.pendingTiles.end(), ahead.begin(), ahead.end());
    state.pendingTiles.push_back(touched);
    state.pendingTiles.insert(state.pendingTiles.end(), behind.begin(), behind.end());
}

// Needs a non-empty queue. The first step starts the slides of all queued tiles; later steps only
// drain the queue by one a frame. The sound comes with the step that takes the last entry, so a
// tile that re-enters alone sounds again.
void stepMoveAnimation(PlayState& state) {
    for (std::size_t tile : state.pendingTiles) {
        startSlide(state, tile);
    }
    if (state.pendingTiles.size() == 1) {
        state.engine.audio().setVolume(kRotationVolume, kRotationChannel);
        if (state.hooks.playSound) {
            state.hooks.playSound(SoundDispatcher::SOUND_GAME_RUBIC_CUB);
        }
    }
    state.pendingTiles.pop_back();
    settleIfAtRest(state);
}

// 7 passes the loop once and gets a leading zero; 0 never enters it and becomes "00"; 12 passes
// twice, as 12 and 1.2, and stays as it is.
std::string movesText(int movesLeft) {
    int digits = 0;
    for (double v = movesLeft; v >= 1; v /= 10) {
        ++digits;
    }
    const std::string text = std::to_string(movesLeft);
    return digits < 2 ? "0" + text : text;
}

// With a budget of 2 the text is green at 2 and red at 1; with a budget of 1 it is green at 1.
std::optional<std::string> movesColor(int movesLeft, int moveBudget) {
    constexpr const char* green = "#67a900";
    if (movesLeft == 1) {
        return moveBudget == 1 ? green : "#ff0000";
    }
    if (movesLeft == 2) {
        return moveBudget == 2 ? green : "#ff6000";
    }
    if (movesLeft > 2) {
        return green;
    }
    return std::nullopt;
}

void countMove(PlayState& state) {
    state.movesMade += 1;
    // Stops at 0, since unlimited play goes on counting moves after the budget is spent.
    state.movesLeft = std::max(0, state.movesLeft - 1);
    showMovesLeft(state);
}

void showMovesLeft(PlayState& state) {
    if (!state.movesLeftText) {
        return;
    }
    state.movesLeftText->setText(movesText(state.movesLeft));
    // At 0 there is no new colour, so the text keeps the one it had at 1.
    if (const auto color = movesColor(state.movesLeft, state.moveBudget)) {
        const Rgb rgb = ColorUtils::hex2rgb(*color);
        state.movesLeftText->fill = {rgb.r, rgb.g, rgb.b};
    }
}

}  // namespace veltis::game::PlayMoves
