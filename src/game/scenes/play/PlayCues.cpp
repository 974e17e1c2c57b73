/*
 * Lights board tiles by laying clear white rectangles over them and running two chained
 * transitions on each, a rise and then a fall. Both cues, the chains of linked pins and the
 * diagonal wave at a win, only work out a delay per tile and hand it to flash. The veils live in
 * the play state's tile views, and each completion finds its own again by tile index and
 * rectangle, because the list may have changed or the board been rebuilt meanwhile. The skip
 * listener of the win's moment goes with the last fading veil or with stopAll.
 */
#include "game/scenes/play/PlayCues.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace veltis::game::PlayCues {

namespace {

constexpr const char* kVeilName = "lightCue";

void endWinMomentSkip(PlayState& state) {
    if (state.winMomentSkip) {
        state.engine.input().removeTouchListener(*state.winMomentSkip);
        state.winMomentSkip.reset();
    }
}

// Works for veils at any stage: the step cancelled is the rise, perhaps still in its delay, or the
// fall.
void removeVeils(PlayState& state, TileView& view) {
    for (TileVeil& veil : view.veils) {
        state.engine.cancel(veil.step);
        veil.rect->removeSelf();
    }
    view.veils.clear();
}

// The veil of the tile drawn as this rectangle, if it is still there.
TileVeil* veilOf(PlayState& state, std::size_t tile, const engine::Rect* rect) {
    if (tile >= state.tileViews.size()) {
        return nullptr;
    }
    for (TileVeil& veil : state.tileViews[tile].veils) {
        // Only the address is compared, so a rectangle that has already gone can be asked for
        // without being touched.
        if (veil.rect.get() == rect) {
            return &veil;
        }
    }
    return nullptr;
}

// The veil's second step: back to clear, then it goes.
void fadeVeil(PlayState& state, std::size_t tile, TileVeil& veil, const Flash& look) {
    const auto weak = state.weak_from_this();
    const std::uint64_t generation = state.boardGeneration;
    const engine::Rect* rect = veil.rect.get();
    engine::TransitionParams down;
    down.time = look.fallMs;
    down.alpha = 0;
    down.easing = engine::easing::inQuad;
    down.onComplete = [weak, generation, tile, rect] {
        const auto live = weak.lock();
        TileVeil* done = live && live->boardGeneration == generation ? veilOf(*live, tile, rect) : nullptr;
        if (done == nullptr) {
            return;
        }
        done->rect->removeSelf();
        auto& veils = live->tileViews[tile].veils;
        // Erasing shifts the veils behind this one, so done must not be used afterwards.
        veils.erase(veils.begin() + (done - veils.data()));
        if (!isShowing(*live)) {
            endWinMomentSkip(*live);
        }
    };
    // Replaces the finished rise's handle, so that removeVeils cancels the fall.
    veil.step = state.engine.to(veil.rect, std::move(down));
}

}  // namespace

std::vector<std::pair<std::size_t, int>> chainOrder(const PlayState& state,
                                                    const std::vector<std::size_t>& pins) {
    const auto levelPins = state.level->pins();
    // -1 means not reached yet. The distances are shared by all the pins, so a tile is listed
    // once, with its distance from the first pin whose search reached it.
    std::vector<int> distance(state.grid.tiles.size(), -1);
    std::vector<std::pair<std::size_t, int>> order;
    for (std::size_t pin : pins) {
        if (pin >= levelPins.size()) {
            continue;
        }
        const auto start = state.grid.tileIndexAt(levelPins[pin].gridRow, levelPins[pin].gridCol);
        // Skips a pin with no tile on its cell, or one whose chain an earlier pin has already
        // walked.
        if (!start || distance[*start] >= 0) {
            continue;
        }
        std::deque<std::size_t> queue{*start};
        distance[*start] = 0;
        while (!queue.empty()) {
            const std::size_t tile = queue.front();
            queue.pop_front();
            order.emplace_back(tile, distance[tile]);
            // Above, below, left, right: the tiles of its colour on the board.
            const GameTile& at = state.grid.tiles[tile];
            const int colour = state.model->colorAt(at.tileRow, at.tileColumn);
            for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int row = at.tileRow + dr, column = at.tileColumn + dc;
                // Rows and columns count from 1; the bounds are tested first, so colorAt is asked
                // only about cells on the board.
                if (row < 1 || row > state.model->rows() || column < 1 || column > state.model->columns() ||
                    state.model->colorAt(row, column) != colour) {
                    continue;
                }
                const std::size_t next = *state.grid.tileIndexAt(row, column);
                if (distance[next] < 0) {
                    // Marked when queued, not when taken out, so two neighbours cannot queue the
                    // same tile twice.
                    distance[next] = distance[tile] + 1;
                    queue.push_back(next);
                }
            }
        }
    }
    return order;
}

void lightChains(PlayState& state, const std::vector<std::vector<std::size_t>>& groups) {
    for (auto group : groups) {
        // From the group's first pin in the level's order, whatever order the analysis found.
        std::sort(group.begin(), group.end());
        const auto order = chainOrder(state, group);
        int farthest = 0;
        for (const auto& [tile, steps] : order) {
            farthest = std::max(farthest, steps);
        }
        // With a farthest tile 2 steps away the step is min(60, 100) = 60 ms; with 5 it is 40 ms,
        // and the last tile starts at 200 ms. A lone tile gets 0, which avoids dividing by zero.
        const double step = farthest > 0 ? std::min(kLinkStepMs, kLinkSpreadMs / farthest) : 0;
        for (const auto& [tile, steps] : order) {
            flash(state, tile, step * steps, kLinkFlash);
        }
    }
}

void playWinMoment(PlayState& state) {
    const Grid& grid = state.grid;
    // On a 4 by 4 board this is 6: the top-left tile starts at 350 ms, the bottom-right at 650 ms
    // and is clear again 250 ms later. The minimum of 1 keeps a single-tile board from dividing by
    // zero.
    const int farthest = std::max(1, grid._rows + grid._columns - 2);
    for (std::size_t tile = 0; tile < grid.tiles.size(); ++tile) {
        const int steps = grid.tiles[tile].tileRow + grid.tiles[tile].tileColumn - 2;
        flash(state, tile, kWinDelayMs + kWinSpreadMs * steps / farthest, kWinFlash);
    }
    // Added at most once, and only if veils exist, since it is their end that removes it.
    if (!state.winMomentSkip && isShowing(state)) {
        const auto weak = state.weak_from_this();
        state.winMomentSkip = state.engine.input().addTouchListener([weak](const engine::TouchEvent& touch) {
            if (const auto live = weak.lock(); live && touch.phase == engine::TouchPhase::Began) {
                stopAll(*live);
            }
        });
    }
}

void flash(PlayState& state, std::size_t tile, double delayMs, const Flash& look) {
    if (tile >= state.tileViews.size() || !state.board) {
        return;
    }
    TileView& view = state.tileViews[tile];
    const engine::Rect& square = *view.square;
    TileVeil veil;
    veil.rect = state.engine.newRect(state.board.get(), square.x, square.y, square.width, square.height);
    veil.rect->name = kVeilName;
    veil.rect->fill = {1, 1, 1};
    veil.rect->alpha = 0;
    const auto weak = state.weak_from_this();
    const std::uint64_t generation = state.boardGeneration;
    const engine::Rect* rect = veil.rect.get();
    engine::TransitionParams up;
    up.delay = delayMs;
    up.time = look.riseMs;
    up.alpha = look.peak;
    up.easing = engine::easing::outQuad;
    // The look is captured by value: the caller's reference may be gone when the rise ends.
    up.onComplete = [weak, generation, tile, rect, look] {
        const auto live = weak.lock();
        if (live && live->boardGeneration == generation) {
            if (TileVeil* shown = veilOf(*live, tile, rect)) {
                fadeVeil(*live, tile, *shown, look);
            }
        }
    };
    veil.step = state.engine.to(veil.rect, std::move(up));
    view.veils.push_back(std::move(veil));
}

void stopFlash(PlayState& state, std::size_t tile) {
    if (tile < state.tileViews.size()) {
        removeVeils(state, state.tileViews[tile]);
    }
}

void stopAll(PlayState& state) {
    for (TileView& view : state.tileViews) {
        removeVeils(state, view);
    }
    endWinMomentSkip(state);
}

// Veils still waiting out their delay count too, though nothing is visible yet.
bool isShowing(const PlayState& state) {
    return std::any_of(state.tileViews.begin(), state.tileViews.end(),
                       [](const TileView& view) { return !view.veils.empty(); });
}

}  // namespace veltis::game::PlayCues
