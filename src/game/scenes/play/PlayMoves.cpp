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

bool isVertical(int direction) {
    return direction == UP || direction == DOWN;
}

// Index along the line: the row for vertical moves, the column for horizontal ones.
int& along(GameTile& tile, int direction) {
    return isVertical(direction) ? tile.tileRow : tile.tileColumn;
}
int along(const GameTile& tile, int direction) {
    return isVertical(direction) ? tile.tileRow : tile.tileColumn;
}

bool isBeyondEdge(const PlayState& state, int index, int direction) {
    switch (direction) {
        case DOWN:
            return index > state.grid._rows;
        case RIGHT:
            return index > state.grid._columns;
        case UP:
        case LEFT:
            return index < 1;
        default:
            return true;
    }
}

// The symbol keeps to its square wherever the square is put.
void placeSymbol(TileView& view) {
    if (view.symbol) {
        view.symbol->x = view.square->x;
        view.symbol->y = view.square->y;
    }
}

void onSlideEnded(PlayState& state, std::size_t tile) {
    TileView& view = state.tileViews[tile];
    GameTile& record = state.grid.tiles[tile];
    view.slide = {};
    record.tileStatus = GameTile::K_IDLE;
    view.gem->x = view.square->x;
    view.gem->y = view.square->y;
    view.symbolSlide = {};
    placeSymbol(view);
    if (!isOffBoard(state, record)) {
        return;
    }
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
        state.pendingTiles.push_back(tile);
    }
    const auto weak = state.weak_from_this();
    state.moveTimers.push_back(state.engine.performWithDelay(kBackKeyDelayMs, [weak] {
        if (const auto live = weak.lock(); live && live->hooks.ignoreBackPress) {
            live->hooks.ignoreBackPress(false);
        }
    }));
}

void startSlide(PlayState& state, std::size_t tile) {
    TileView& view = state.tileViews[tile];
    GameTile& record = state.grid.tiles[tile];
    const ScreenPosition target = PlayLayout::cellPosition(state, record.tileRow, record.tileColumn);
    if (record.tileStatus != GameTile::K_IDLE || (view.square->x == target.x && view.square->y == target.y)) {
        return;
    }
    record.tileStatus = GameTile::K_FALLING;
    PlayLighting::stopGem(state, tile);
    PlayCues::stopFlash(state, tile);
    // The first frame of the slide is drawn in the frame that starts it, so a swipe shows on
    // screen at once; the rest runs on at the same speed.
    const double frame = std::min(state.engine.frameMs(), kSlideMs);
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

std::vector<std::size_t> tilesBeyond(const PlayState& state, std::size_t tile, int direction) {
    const GameTile& from = state.grid.tiles[tile];
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < state.grid.tiles.size(); ++i) {
        const GameTile& t = state.grid.tiles[i];
        bool take = false;
        switch (direction) {
            case LEFT:
                take = t.tileRow == from.tileRow && t.tileColumn < from.tileColumn;
                break;
            case RIGHT:
                take = t.tileRow == from.tileRow && t.tileColumn > from.tileColumn;
                break;
            case UP:
                take = t.tileColumn == from.tileColumn && t.tileRow < from.tileRow;
                break;
            case DOWN:
                take = t.tileColumn == from.tileColumn && t.tileRow > from.tileRow;
                break;
            default:
                break;
        }
        if (take) {
            result.push_back(i);
        }
    }
    return result;
}

Cell rearCellOf(const PlayState& state, std::size_t tile, const std::vector<std::size_t>& behind,
                int behindDirection) {
    const GameTile& from = state.grid.tiles[tile];
    Cell rear{from.tileRow, from.tileColumn};
    for (std::size_t i : behind) {
        const GameTile& t = state.grid.tiles[i];
        const int index = along(t, behindDirection);
        const int best = isVertical(behindDirection) ? rear.row : rear.column;
        const bool isFarther =
            (behindDirection == LEFT || behindDirection == UP) ? index < best : index > best;
        if (isFarther) {
            rear = {t.tileRow, t.tileColumn};
        }
    }
    return rear;
}

int moveTargetFor(const PlayState& state, std::size_t tile, int direction) {
    const GameTile& from = state.grid.tiles[tile];
    const int step = GameTile::stepValueForDirection(direction);
    int index = along(from, direction);
    while (true) {
        index += step;
        if (isBeyondEdge(state, index, direction)) {
            return index;
        }
        const int row = isVertical(direction) ? index : from.tileRow;
        const int column = isVertical(direction) ? from.tileColumn : index;
        if (state.grid.tileAt(row, column) != nullptr) {
            return index;
        }
    }
}

bool isOffBoard(const PlayState& state, const GameTile& tile) {
    return tile.tileRow < 1 || tile.tileRow > state.grid._rows || tile.tileColumn < 1 ||
           tile.tileColumn > state.grid._columns;
}

bool isAnyTileFalling(const PlayState& state) {
    return std::any_of(state.grid.tiles.begin(), state.grid.tiles.end(),
                       [](const GameTile& t) { return t.tileStatus == GameTile::K_FALLING; });
}

bool isBoardAtRest(const PlayState& state) {
    return !state.isUpdatingPins && state.pendingTiles.empty() && !isAnyTileFalling(state);
}

bool didSwipeBoard(PlayState& state, double x, double y, int direction, bool hasUnlimitedMoves) {
    if (state.movesLeft <= 0 && !hasUnlimitedMoves) {
        return false;
    }
    if (!isBoardAtRest(state)) {
        return false;
    }
    const auto touched = touchedTile(state, x, y);
    if (!touched || opposite(direction) == direction) {
        return false;
    }
    rotateLine(state, *touched, direction);
    return true;
}

void rotateLine(PlayState& state, std::size_t touched, int direction) {
    const int back = opposite(direction);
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

    const std::vector<std::size_t> ahead = tilesBeyond(state, touched, direction);
    const std::vector<std::size_t> behind = tilesBeyond(state, touched, back);
    const Cell rear = rearCellOf(state, touched, behind, back);
    std::vector<std::size_t> line = ahead;
    line.push_back(touched);
    line.insert(line.end(), behind.begin(), behind.end());
    std::vector<int> targets;
    targets.reserve(line.size());
    for (std::size_t tile : line) {
        targets.push_back(moveTargetFor(state, tile, direction));
    }
    for (std::size_t k = 0; k < line.size(); ++k) {
        GameTile& tile = state.grid.tiles[line[k]];
        along(tile, direction) = targets[k];
        if (isOffBoard(state, tile)) {
            tile.tileAppearanceSide = back;
            state.reentryCells[line[k]] = rear;
        }
        state.pendingTiles.push_back(line[k]);
    }
}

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
    state.needsPinUpdate = true;
}

std::string movesText(int movesLeft) {
    int digits = 0;
    for (double v = movesLeft; v >= 1; v /= 10) {
        ++digits;
    }
    const std::string text = std::to_string(movesLeft);
    return digits < 2 ? "0" + text : text;
}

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
    state.movesLeft = std::max(0, state.movesLeft - 1);
    if (!state.movesLeftText) {
        return;
    }
    state.movesLeftText->setText(movesText(state.movesLeft));
    if (const auto color = movesColor(state.movesLeft, state.moveBudget)) {
        const Rgb rgb = ColorUtils::hex2rgb(*color);
        state.movesLeftText->fill = {rgb.r, rgb.g, rgb.b};
    }
}

}  // namespace veltis::game::PlayMoves
