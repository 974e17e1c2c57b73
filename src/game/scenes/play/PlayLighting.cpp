/*
 * Carries the lighting that the Board works out to the screen: gems, link bars, pin images,
 * symbols and sounds. updatePins is the full pass and needs the tiles standing on their cells. It
 * refreshes state.lighting, then sets the gems, then the links, which grow only towards shown
 * gems, and then the pins, whose old visibility tells which of them are newly lit. Pulses and link
 * growth run on as transitions, with their handles kept in the views so that they can be stopped.
 */
#include "game/scenes/play/PlayLighting.h"

#include <algorithm>
#include <cmath>

#include "core/DirectionUtils.h"
#include "core/FatalError.h"
#include "core/GameBrain.h"
#include "game/board/ColorSymbols.h"
#include "game/scenes/play/PlayCues.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game::PlayLighting {

namespace {

using namespace DirectionUtils;

bool isHorizontal(int barOrientation) {
    return barOrientation == LEFT || barOrientation == RIGHT;
}

// Whether the tile stands on a cell of a lit chain.
bool isTileLit(const PlayState& state, std::size_t tile) {
    const GameTile& t = state.grid.tiles[tile];
    // litCells is indexed by cell, not by tile, so the tile's place is translated first.
    return state.lighting.litCells[state.model->cellIndex(t.tileRow, t.tileColumn)];
}

#ifndef NDEBUG
// The screen shows what the board holds: each square standing on its colour's cell, lit where the
// analysis lights, and the completion test read off the screen agrees with the board's.
void checkViewFollowsBoard(const PlayState& state) {
    const Board& board = *state.model;
    if (static_cast<int>(state.grid.tiles.size()) != board.tileCount()) {
        stopGame("The play scene shows a board of another size than it plays");
    }
    for (std::size_t tile = 0; tile < state.grid.tiles.size(); ++tile) {
        const GameTile& t = state.grid.tiles[tile];
        const engine::Rect& square = *state.tileViews[tile].square;
        // Positions are compared exactly, so a slide has to end by setting the square to
        // cellPosition's value and not to a sum of steps.
        const ScreenPosition cell = PlayLayout::cellPosition(state, t.tileRow, t.tileColumn);
        // The range tests come first, so colorAt is not asked about a cell outside the board.
        if (t.tileRow < 1 || t.tileRow > board.rows() || t.tileColumn < 1 || t.tileColumn > board.columns() ||
            board.colorAt(t.tileRow, t.tileColumn) != t.colorIndex || square.x != cell.x ||
            square.y != cell.y || state.tileViews[tile].gem->isVisible != isTileLit(state, tile)) {
            stopGame("The play scene shows tile " + std::to_string(tile) +
                     " elsewhere than the board holds it");
        }
    }
    std::vector<GameBrain::LitPinImage> lit;
    for (std::size_t pin = 0; pin < state.pins.size(); ++pin) {
        lit.push_back({state.pins[pin].lit.gamePin, state.pins[pin].lit.image->isVisible});
        if (lit.back().isVisible != state.lighting.litPins[pin]) {
            stopGame("The play scene shows pin " + std::to_string(pin) +
                     " otherwise than the board lights it");
        }
    }
    // GameBrain judges from what is shown and the Board from its own cells, so a slip in either
    // one appears here.
    if (GameBrain::isFinished(state.grid, lit) != state.lighting.isComplete) {
        stopGame("The play scene and its board disagree on whether the level is complete");
    }
}
#endif

}  // namespace

// attachLinkToPin and animateLink both take their measures from here, which keeps a bar's starting
// length and its growth time matched to the kind of pin.
LinkSize linkSizeFor(int pinOrientation) {
    if (pinOrientation == CENTER) {
        return {4, 2, 300};
    }
    return {2, 4, 500};
}

void attachLinkToPin(PlayState& state, std::size_t pin) {
    PinView& view = state.pins[pin];
    const double px = view.unlit.image->x;
    const double py = view.unlit.image->y;
    const LinkSize size = linkSizeFor(view.unlit.gamePin.orientation);
    const double s = size.start();
    const Rgb rgb = state.colors.RGBByIndex(std::max(1, view.unlit.gamePin.colorIndex));
    // Each bar is anchored at its start point, so that growing it leaves that point in place.
    struct Shape {
        int orientation;
        double x, y, width, height, anchorX, anchorY;
    };
    // The orientation does not name the way a bar grows: the LEFT bar starts at px + s with its
    // anchor at x 0, and so grows to the right. borderTileLinkMatchTile relies on this naming.
    const Shape shapes[4] = {
        {LEFT, px + s, py, size.length, kLinkThickness, 0, 0.5},
        {RIGHT, px - s, py, size.length, kLinkThickness, 1, 0.5},
        {UP, px, py + s, kLinkThickness, size.length, 0.5, 0},
        {DOWN, px, py - s, kLinkThickness, size.length, 0.5, 1},
    };
    for (int k = 0; k < 4; ++k) {
        const Shape& shape = shapes[k];
        auto bar = std::make_shared<engine::Rect>(shape.x, shape.y, shape.width, shape.height);
        bar->anchorX = shape.anchorX;
        bar->anchorY = shape.anchorY;
        bar->fill = {rgb.r, rgb.g, rgb.b};
        // The bars wait hidden at scale 1 until displayPinLink finds a tile for them.
        bar->isVisible = false;
        state.view.insert(bar);
        view.borderTileLinkList[k] = LinkBar{bar, shape.orientation, {}};
    }
}

void displayPinLink(PlayState& state, std::size_t pin) {
    if (pin >= state.pins.size()) {
        return;
    }
    const GamePin& record = state.pins[pin].unlit.gamePin;
    std::vector<std::optional<std::size_t>> tiles;
    // A centre pin may link to as many as four neighbours, any other pin only to the tile on its
    // own cell. That cell may be empty; the empty value is turned down by borderTileLinkMatchTile.
    if (record.orientation == CENTER) {
        for (std::size_t t : getSurroundingTilesForPin(state, pin)) {
            tiles.emplace_back(t);
        }
    } else {
        tiles.push_back(state.grid.tileIndexAt(record.gridRow, record.gridCol));
    }
    for (const auto& tile : tiles) {
        for (LinkBar& link : state.pins[pin].borderTileLinkList) {
            // Calling this again for a linked pin does no harm, since animateLink leaves a visible
            // bar alone.
            if (borderTileLinkMatchTile(state, pin, link, tile)) {
                animateLink(state, link, pin);
            }
        }
    }
}

// Puts the bars back to their built state so that they can grow again. The growth is cancelled
// first, or it would go on changing the scale. updatePins shows bars but hides none, so links that
// no longer hold have to be cleared through here.
void hidePinLink(PlayState& state, std::size_t pin) {
    for (LinkBar& link : state.pins[pin].borderTileLinkList) {
        state.engine.cancel(link.grow);
        link.grow = {};
        link.bar->isVisible = false;
        link.bar->xScale = 1;
        link.bar->yScale = 1;
    }
}

bool borderTileLinkMatchTile(const PlayState& state, std::size_t pin, const LinkBar& link,
                             std::optional<std::size_t> tile) {
    // A visible gem stands for a lit tile, so the gems must be up to date before links are tested.
    if (!tile || !state.tileViews[*tile].gem->isVisible) {
        return false;
    }
    const GamePin& p = state.pins[pin].unlit.gamePin;
    const GameTile& t = state.grid.tiles[*tile];
    if (t.colorIndex != p.colorIndex) {
        return false;
    }
    // A pin that is not in the centre uses just the one bar that shares its orientation.
    if (p.orientation != CENTER) {
        return link.orientation == p.orientation;
    }
    const bool sameColumn = t.tileColumn == p.gridCol;
    const bool sameRow = t.tileRow == p.gridRow;
    // For a pin at (3,3) and a tile at (4,3), the tile lies below, so the UP bar matches; it
    // starts below the pin's centre and grows down to the tile.
    return (sameColumn && t.tileRow > p.gridRow && link.orientation == UP) ||
           (sameColumn && t.tileRow < p.gridRow && link.orientation == DOWN) ||
           (sameRow && t.tileColumn < p.gridCol && link.orientation == RIGHT) ||
           (sameRow && t.tileColumn > p.gridCol && link.orientation == LEFT);
}

void animateLink(PlayState& state, LinkBar& link, std::size_t pin) {
    // A visible bar is grown or still growing; starting it again would add a second transition.
    if (link.bar->isVisible) {
        return;
    }
    link.bar->isVisible = true;
    const LinkSize size = linkSizeFor(state.pins[pin].unlit.gamePin.orientation);
    engine::TransitionParams grow;
    grow.time = size.growMs;
    // Only the long side is scaled, so the thickness stays. The anchor at the start point makes
    // the bar grow away from the pin.
    if (isHorizontal(link.orientation)) {
        grow.xScale = kLinkGrowth;
    } else {
        grow.yScale = kLinkGrowth;
    }
    link.grow = state.engine.to(link.bar, std::move(grow));
}

// Picks the neighbours by colour alone; whether they are lit is left to borderTileLinkMatchTile.
// Cells without a tile are skipped, so the result may be empty.
std::vector<std::size_t> getSurroundingTilesForPin(const PlayState& state, std::size_t pin) {
    const GamePin& p = state.pins[pin].unlit.gamePin;
    const Cell around[4] = {{p.gridRow - 1, p.gridCol},
                            {p.gridRow + 1, p.gridCol},
                            {p.gridRow, p.gridCol - 1},
                            {p.gridRow, p.gridCol + 1}};
    std::vector<std::size_t> result;
    for (const Cell& cell : around) {
        const auto tile = state.grid.tileIndexAt(cell.row, cell.column);
        if (tile && state.grid.tiles[*tile].colorIndex == p.colorIndex) {
            result.push_back(*tile);
        }
    }
    return result;
}

// Each step starts the next when it ends, so the target runs 1, kPulseLowAlpha, 1 and so on.
// updatePins sets the gem to alpha 0 beforehand, which makes the first step a fade-in.
void startPulse(PlayState& state, std::size_t tile) {
    const auto weak = state.weak_from_this();
    const std::uint64_t generation = state.boardGeneration;
    // One step of the pulse; the next starts only while the gem is still shown.
    struct Step {
        static void run(PlayState& s, std::size_t t, double alpha, std::weak_ptr<PlayState> w,
                        std::uint64_t gen) {
            engine::TransitionParams p;
            p.time = kPulseStepMs;
            p.alpha = alpha;
            p.onComplete = [w, t, alpha, gen] {
                const auto live = w.lock();
                // The index means something only on the board it was taken from, so an older
                // generation ends the chain here.
                if (!live || live->boardGeneration != gen || t >= live->tileViews.size()) {
                    return;
                }
                if (live->tileViews[t].gem->isVisible) {
                    run(*live, t, alpha == 1 ? kPulseLowAlpha : 1, w, gen);
                } else {
                    // With the handle cleared, updatePins sees a gem at rest and can start a new
                    // pulse when the tile is lit again.
                    live->tileViews[t].runningTransition = {};
                    live->grid.tiles[t].isGemPulsing = false;
                }
            };
            // Replaced at every step, so stopGem cancels the step that is running now.
            s.tileViews[t].runningTransition = s.engine.to(s.tileViews[t].gem, std::move(p));
            s.grid.tiles[t].isGemPulsing = true;
        }
    };
    Step::run(state, tile, 1, weak, generation);
}

void stopGem(PlayState& state, std::size_t tile) {
    TileView& view = state.tileViews[tile];
    view.gem->isVisible = false;
    if (view.runningTransition) {
        state.engine.cancel(view.runningTransition);
        // updatePins takes a set handle as a pulse still going, so a cancelled one must not stay
        // behind.
        view.runningTransition = {};
    }
    state.grid.tiles[tile].isGemPulsing = false;
}

const Board::Lighting& updatePinsIfNecessary2(PlayState& state) {
    // Replaces the whole analysis; the returned reference is to state.lighting and shows the newer
    // values after the next call.
    state.lighting = state.model->lighting();
    return state.lighting;
}

void updatePins(PlayState& state) {
    const Board::Lighting& lighting = updatePinsIfNecessary2(state);
    for (std::size_t tile = 0; tile < state.grid.tiles.size(); ++tile) {
        const bool isLit = isTileLit(state, tile);
        TileView& view = state.tileViews[tile];
        if (!isLit) {
            stopGem(state, tile);
        } else if (!view.runningTransition) {
            // A gem that is already pulsing goes on without a restart.
            view.gem->alpha = 0;
            view.gem->isVisible = true;
            startPulse(state, tile);
        }
        if (view.symbol) {
            ColorSymbols::retint(*view.symbol, state.colors, state.grid.tiles[tile].colorIndex,
                                 isLit ? ColorSymbols::Surface::LitTile : ColorSymbols::Surface::Tile);
        }
    }
    // Groups with a pin that turns lit now: their chains light with a cue.
    std::vector<std::vector<std::size_t>> linked;
    // This has to come before the pin loop, which makes the lit images visible and so wipes out
    // the difference between old and new. A group counts if at least one of its pins was dark
    // until now.
    for (const auto& group : lighting.groups) {
        if (std::any_of(group.begin(), group.end(), [&](int pin) {
                return static_cast<std::size_t>(pin) < state.pins.size() &&
                       !state.pins[pin].lit.image->isVisible;
            })) {
            linked.emplace_back(group.begin(), group.end());
        }
    }
    for (std::size_t pin = 0; pin < state.pins.size(); ++pin) {
        // The gems were settled above, so links can be tested now.
        displayPinLink(state, pin);
        PinView& view = state.pins[pin];
        if (lighting.litPins[pin]) {
            // The sound is asked for once per newly lit pin, so two pins lighting together make
            // two calls; a pin that was lit already makes none.
            if (!view.lit.image->isVisible && state.hooks.playSound) {
                state.hooks.playSound(SoundDispatcher::SOUND_PINS);
            }
            view.lit.image->isVisible = true;
        } else {
            view.lit.image->isVisible = false;
        }
        // The tint follows the lit image's visibility, so it comes after the change above.
        retintPinSymbol(state, pin);
    }
    PlayCues::lightChains(state, linked);
#ifndef NDEBUG
    checkViewFollowsBoard(state);
#endif
    // Sets Idle whatever the phase was, so an Ending set before this pass would be lost; the tests
    // for the end of the level belong after it.
    state.phase = PlayPhase::Idle;
}

void retintPinSymbol(PlayState& state, std::size_t pin) {
    PinView& view = state.pins[pin];
    if (!view.symbol) {
        return;
    }
    const int color = std::max(1, view.unlit.gamePin.colorIndex);
    // On a lit pin the symbol stands on the lit image, so the tile behind does not matter.
    if (view.lit.image->isVisible) {
        ColorSymbols::retint(*view.symbol, state.colors, color, ColorSymbols::Surface::LitPin);
        return;
    }
    // The board is white where no tile stands behind the pin's centre.
    Rgb behind{1, 1, 1};
    const double x = view.symbol->x, y = view.symbol->y;
    for (std::size_t t = 0; t < state.tileViews.size(); ++t) {
        const auto& square = *state.tileViews[t].square;
        // The centre must lie strictly inside the square: a 40 tile at x 100 covers 80 to 120
        // without its edges. A centre in the gap between two tiles matches neither and stays on
        // white.
        if (std::abs(x - square.x) < square.width / 2 && std::abs(y - square.y) < square.height / 2) {
            behind = state.colors.RGBByIndex(state.grid.tiles[t].colorIndex);
            break;
        }
    }
    ColorSymbols::retint(*view.symbol, state.colors, color, ColorSymbols::Surface::Pin, behind);
}

// Answers from the last updatePins, not from the tiles as they stand now, so it is asked after
// that pass.
bool isFinished(const PlayState& state) {
    return state.lighting.isComplete;
}

}  // namespace veltis::game::PlayLighting
