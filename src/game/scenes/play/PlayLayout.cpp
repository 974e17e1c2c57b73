/*
 * Puts a level's display objects into PlayState and takes them down again. layoutGrid clears old
 * tiles and sizes the grid, buildTiles fills the tile records, the model and the tile views, and
 * buildPins adds the pins; they run in that order because each reads what the one before it wrote.
 * An index means the same tile in grid.tiles and tileViews, and state.pins keeps the order of the
 * level's pins. removeBoard raises boardGeneration, by which delayed callbacks notice that their
 * board has gone.
 */
#include "game/scenes/play/PlayLayout.h"

#include <algorithm>

#include <stdexcept>

#include "core/DirectionUtils.h"
#include "core/FatalError.h"
#include "game/board/ColorSymbols.h"
#include "game/board/PinHalo.h"
#include "game/scenes/play/PlayCues.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/toolkit/PositionUtils.h"

namespace veltis::game::PlayLayout {

namespace {

constexpr double kGap = 1;
constexpr double kPinFadeInMs = 150;
constexpr double kPinFadeInStepMs = 80;

engine::Color toColor(const Rgb& rgb) {
    return {rgb.r, rgb.g, rgb.b};
}

// The transitions are cancelled while the views that hold their handles still exist. Tile records
// and views are cleared together because they share indices, and the lighting goes with the model
// whose cells it describes. Works without a board too, as layoutGrid calls it before the first one
// is built.
void removeTiles(PlayState& state) {
    PlayCues::stopAll(state);
    for (TileView& view : state.tileViews) {
        state.engine.cancel(view.slide);
        state.engine.cancel(view.runningTransition);
        state.engine.cancel(view.symbolSlide);
    }
    if (state.board) {
        state.board->removeSelf();
        state.board.reset();
    }
    state.tileViews.clear();
    state.grid.tiles.clear();
    state.model.reset();
    state.lighting = {};
}

}  // namespace

double tileSizeFor(int rows, int columns) {
    // Both counts must be under 8 for the large tile: 7 by 7 gives 40, 5 by 8 gives 30.
    return (columns < 8 && rows < 8) ? 40 : 30;
}

engine::Bounds boardRect(const Grid& grid) {
    engine::Bounds box;
    box.include(engine::Point{grid._boardOffsetX, grid._boardOffsetY});
    // Each cell takes its tile plus one gap: 6 columns of 40 with a gap of 1 make the box 246
    // wide.
    box.include(
        engine::Point{grid._boardOffsetX + (grid._tileWidth + grid._tilePaddingWidth) * grid._columns,
                      grid._boardOffsetY + (grid._tileHeight + grid._tilePaddingHeight) * grid._rows});
    return box;
}

ScreenPosition cellPosition(const PlayState& state, int row, int column) {
    return PositionUtils::getScreenPositionMatchingGridPosition(row, column, state.grid,
                                                                state.engine.content());
}

void layoutGrid(PlayState& state) {
    removeTiles(state);
    Grid& grid = state.grid;
    grid._tilePaddingWidth = kGap;
    grid._tilePaddingHeight = kGap;
    // A level without a size becomes 0 by 0, which the keyboard code takes as no board.
    grid._columns = state.level->gridColumns.value_or(0);
    grid._rows = state.level->gridRows.value_or(0);
    const double size = tileSizeFor(grid._rows, grid._columns);
    state.level->tileSize = size;
    grid._tileWidth = size;
    grid._tileHeight = size;
    grid.layoutAround(state.engine.contentWidth() / 2, state.engine.contentHeight() / 2);
}

void buildTiles(PlayState& state) {
    Grid& grid = state.grid;
    grid.buildTiles(state.level->playLayout());
    // The board and the tiles start from the same layout: the first tile data on a cell, none
    // outside the grid. A level too small to play stops here.
    if (grid.tiles.size() < 2) {
        // The steps below read the model and the tiles without further checks, so they count on
        // stopGame not returning.
        stopGame("problem with grid size");
    }
    if (state.level->pins().size() < 2) {
        stopGame("Problem with level pin configuration size");
    }
    try {
        state.model = Board::fromLevel(*state.level);
    } catch (const std::invalid_argument& error) {
        stopGame(std::string("The level cannot be played: ") + error.what());
    }
    state.lighting = {};
    // One entry per pin, all unlit, so that litPins can be indexed before the first updatePins
    // replaces the lighting.
    state.lighting.litPins.assign(state.model->pins().size(), false);
    const double size = grid._tileWidth;
    state.tileViews.clear();
    state.tileViews.reserve(grid.tiles.size());
    // Where the tiles were put before, under the pins.
    state.board = state.engine.newGroup(&state.view);
    state.board->name = "board";
    state.board->clip = boardRect(grid);
    engine::Group& board = *state.board;
    for (GameTile& record : grid.tiles) {
        TileSquare built = buildTileWithSize(state.colors.RGBByIndex(record.colorIndex), size, size);
        const ScreenPosition at = cellPosition(state, record.tileRow, record.tileColumn);
        built.square->x = at.x;
        built.square->y = at.y;
        // The gem shares the tile's centre at half its side, 20 on a 40 tile, and stays hidden
        // until updatePins finds the tile lit. It goes into the group after its square, and so
        // lies above it.
        auto gem = std::make_shared<engine::Rect>(at.x, at.y, size / 2, size / 2);
        gem->fill = toColor(state.colors.RGBGradientByIndex(record.colorIndex));
        gem->isVisible = false;
        record.hasGem = true;
        record.isGemPulsing = false;
        board.insert(built.square);
        board.insert(gem);
        TileView view{built.square, gem, {}, {}, {}, {}, {}};
        if (state.showsSymbols) {
            view.symbol = ColorSymbols::newSymbol(state.engine, &board, state.colors, record.colorIndex,
                                                  size * ColorSymbols::TILE_SHARE, at.x, at.y);
        }
        // One view is added per record in the same pass, which keeps tileViews and grid.tiles in
        // step.
        state.tileViews.push_back(std::move(view));
    }
}

void buildPins(PlayState& state) {
    state.pinFadeIns.clear();
    state.pins.clear();
    const auto levelPins = state.level->pins();
    // The fade callbacks hold a weak pointer and the generation, so they neither keep the state
    // alive nor touch a later board.
    const auto weak = state.weak_from_this();
    const std::uint64_t generation = state.boardGeneration;
    for (std::size_t i = 0; i < levelPins.size(); ++i) {
        const GamePin& pin = levelPins[i];
        // A pin's cell may hold no tile. The images are then made without one, and their position
        // is taken from the cell itself.
        const auto tileIndex = state.grid.tileIndexAt(pin.gridRow, pin.gridCol);
        TileSquare tile;
        if (tileIndex) {
            tile = TileSquare{state.tileViews[*tileIndex].square, state.grid.tiles[*tileIndex]};
        }
        const TileSquare* onTile = tileIndex ? &tile : nullptr;
        const ScreenPosition cell = cellPosition(state, pin.gridRow, pin.gridCol);
        // Colours start at 1, so an index of 0 or less is drawn as colour 1. The pin's own record
        // keeps its value.
        const int shownColor = std::max(1, pin.colorIndex);

        PinView view;
        const std::string type = pin.shownPinSize();
        view.halo =
            PinHalo::newHalo(state.engine, &state.view, state.colors, type, shownColor, cell.x, cell.y);
        const PinProperties litProperties = PinProperties::ofPin(pin, "on");
        view.lit = displayablePinFromTileGrid(state.engine, state.colors, onTile, &litProperties);
        view.lit.image->fill = toColor(state.colors.RGBGradientByIndex(shownColor));
        if (!onTile) {
            view.lit.image->x = cell.x;
            view.lit.image->y = cell.y;
        }
        state.view.insert(view.lit.image);

        const PinProperties unlitProperties = PinProperties::ofPin(pin, "off");
        view.unlit = displayablePinFromTileGrid(state.engine, state.colors, onTile, &unlitProperties);
        view.unlit.image->fill = toColor(state.colors.RGBByIndex(shownColor));
        state.view.insert(view.unlit.image);
        // The lighting code reads the pin's cell, colour and orientation from this copy, not from
        // the level.
        view.unlit.gamePin = pin;
        if (!onTile) {
            view.unlit.image->x = cell.x;
            view.unlit.image->y = cell.y;
        }
        // The halo was made at the cell's centre; the unlit image may stand elsewhere, so the halo
        // takes over its final place.
        view.halo->x = view.unlit.image->x;
        view.halo->y = view.unlit.image->y;
        // The unlit image and the halo are there but transparent, ready to fade in. The lit image
        // is switched off by isVisible instead, which updatePins reads as "not lit so far".
        view.unlit.image->alpha = 0;
        view.halo->alpha = 0;
        view.lit.image->isVisible = false;
        // The pin has to be in the list before its links are attached, since attachLinkToPin looks
        // it up by index. view is moved from here on, so the rest works on placed, a reference
        // that the next push_back may invalidate.
        state.pins.push_back(std::move(view));
        PlayLighting::attachLinkToPin(state, i);
        PinView& placed = state.pins[i];
        if (state.showsSymbols) {
            placed.symbol = ColorSymbols::newSymbol(state.engine, &state.view, state.colors, shownColor,
                                                    placed.unlit.image->width * ColorSymbols::PIN_SHARE,
                                                    placed.unlit.image->x, placed.unlit.image->y,
                                                    ColorSymbols::Surface::Pin);
            // Needs the tile views in place, because the tint of an unlit pin's symbol depends on
            // the tile behind it.
            PlayLighting::retintPinSymbol(state, i);
            placed.symbol->alpha = 0;
        }

        engine::TransitionParams fade;
        fade.time = kPinFadeInMs;
        // Pins follow each other by 80 ms: the first starts at 80, the third at 240 and is fully
        // in at 390.
        fade.delay = kPinFadeInStepMs * static_cast<double>(i + 1);
        fade.alpha = 1;
        // Once the pin has come in, links to tiles that are already lit may grow from it.
        fade.onComplete = [weak, generation, i] {
            const auto live = weak.lock();
            if (live && live->boardGeneration == generation) {
                PlayLighting::displayPinLink(*live, i);
            }
        };
        // The halo and the symbol come in with the pin, on the same clock.
        for (const auto& company : {placed.halo, placed.symbol}) {
            if (company) {
                engine::TransitionParams along;
                along.time = fade.time;
                along.delay = fade.delay;
                along.alpha = 1;
                // The handles are kept so that removeBoard can stop fades that are still waiting
                // or running.
                state.pinFadeIns.push_back(state.engine.to(company, std::move(along)));
            }
        }
        state.pinFadeIns.push_back(state.engine.to(placed.unlit.image, std::move(fade)));
    }
}

void removeBoard(PlayState& state) {
    // Raised before anything is cancelled, so that a callback still to come finds another
    // generation and returns.
    ++state.boardGeneration;
    // The move in flight goes with the board, its due lighting included.
    if (state.phase == PlayPhase::Sliding || state.phase == PlayPhase::Lighting) {
        // Only a move in flight is reset; other phases, such as Ending, outlast the board.
        state.phase = PlayPhase::Idle;
    }
    for (const auto& fade : state.pinFadeIns) {
        state.engine.cancel(fade);
    }
    state.pinFadeIns.clear();
    for (const auto& timer : state.moveTimers) {
        state.engine.cancel(timer);
    }
    state.moveTimers.clear();
    state.pendingTiles.clear();
    state.reentryCells.clear();
    removeTiles(state);
    // Pin images, halos, symbols and bars were put into the view and not into the board group, so
    // removing the group does not take them along; each is removed by itself. Growth is cancelled
    // before its bar goes.
    for (PinView& pin : state.pins) {
        for (LinkBar& link : pin.borderTileLinkList) {
            state.engine.cancel(link.grow);
            if (link.bar) {
                link.bar->removeSelf();
            }
        }
        pin.unlit.image->removeSelf();
        pin.lit.image->removeSelf();
        for (const auto& company : {pin.halo, pin.symbol}) {
            if (company) {
                company->removeSelf();
            }
        }
    }
    state.pins.clear();
}

}  // namespace veltis::game::PlayLayout
