/*
 * Covers the board with a nearly black sheet and redraws the current level as solved, with squares
 * in their winning colours and the pins on top. show() reads the actions from the params, builds
 * the picture and then takes the back key. buildSquares() must run before buildPins(), which looks
 * up its cells in squares_ and uses the layout in grid_. The ways out release the back key, resume
 * play and remove this scene; the offered move is shown only after that.
 */
#include "game/scenes/HintLayer.h"

#include <algorithm>

#include "core/GamePin.h"
#include "game/board/ColorSymbols.h"
#include "game/board/PinHalo.h"
#include "game/board/PinImage.h"
#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/PositionUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr double kPadding = 1;
constexpr const char* kResume = "resumeFunction";
constexpr const char* kShowMove = "showMoveFunction";
// The play scene's rule when a level carries no tile size yet.
constexpr int kSmallTileLimit = 8;

// The level's own size wins. Otherwise both sides must be under 8 for the larger tile: 7 by 7
// gives 40, 7 by 8 gives 30. A missing row or column count is taken as 0 and so counts as small.
double tileSizeOf(const GameLevel& level) {
    if (level.tileSize) {
        return *level.tileSize;
    }
    return level.gridRows.value_or(0) < kSmallTileLimit && level.gridColumns.value_or(0) < kSmallTileLimit
               ? 40
               : 30;
}

}  // namespace

engine::SceneParams HintLayer::Params::toSceneParams() const {
    engine::SceneParams params;
    params.actions[kResume] = resumeFunction;
    // The key is left out when there is no such action, so the reading side can tell that no move
    // is on offer.
    if (showMoveFunction) {
        params.actions[kShowMove] = showMoveFunction;
    }
    return params;
}

HintLayer::Params HintLayer::Params::from(const engine::SceneParams& params) {
    Params read;
    read.resumeFunction = params.action(kResume);
    // Presence is tested first so that an absent action leaves showMoveFunction empty; build() and
    // the focus choice both read that as "no button".
    if (params.hasAction(kShowMove)) {
        read.showMoveFunction = params.action(kShowMove);
    }
    return read;
}

HintLayer::HintLayer(Game& game) : game_(game), back_(game.backNavigation) {}

void HintLayer::show(engine::ScenePhase phase, const engine::SceneEvent& event) {
    if (phase != engine::ScenePhase::Will) {
        return;
    }
    params_ = Params::from(event.params);
    build();
    // The same way out as close(), but without the sound. The key is released before play resumes,
    // so a back handler installed by the resume action is not taken away again, and the scene is
    // removed last because that ends the object this callback uses.
    back_.install([this] {
        back_.release();
        const auto resume = params_.resumeFunction;
        resume();
        game_.engine.scenes().removeScene(NAME);
    });
}

void HintLayer::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Did) {
        back_.release();
    }
}

// Covers a removal that had no hide before it. After a normal close the key has already been
// released, so this may be a repeat.
void HintLayer::destroy() {
    back_.release();
}

void HintLayer::build() {
    view().removeAll();
    squares_.clear();
    showMoveButton_.reset();
    pins_.clear();
    halos_.clear();
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();

    auto cover = engine.newRect(&view(), w / 2, h / 2, w, h);
    cover->fill = {0, 0, 0};
    cover->alpha = 0.95;
    // Takes each tap on the sheet and reports it as handled, so that it does not reach the board
    // underneath.
    cover->addTapListener([](const engine::TapEvent&) { return true; });

    // Without a current level the screen still opens, with the sheet and its controls, so the
    // player can always leave.
    if (const auto& level = game_.navigator.currentLevel) {
        buildSquares(*level);
        buildPins(*level);
    }
    buildBackControl();
    if (params_.showMoveFunction) {
        buildShowMoveButton();
    }
}

void HintLayer::buildSquares(const GameLevel& level) {
    auto& engine = game_.engine;
    const double size = tileSizeOf(level);
    grid_ = Grid{};
    grid_._rows = level.gridRows.value_or(0);
    grid_._columns = level.gridColumns.value_or(0);
    grid_._tileWidth = size;
    grid_._tileHeight = size;
    grid_._tilePaddingWidth = kPadding;
    grid_._tilePaddingHeight = kPadding;
    // Needs the row and column counts, tile size and padding set above, and has to come before the
    // first position is asked of the grid.
    grid_.layoutAround(engine.contentWidth() / 2, engine.contentHeight() / 2);

    static const std::vector<TileData> kNoTiles;
    const auto& solved = level.winConfiguration ? *level.winConfiguration : kNoTiles;
    for (int row = 1; row <= grid_._rows; ++row) {
        for (int column = 1; column <= grid_._columns; ++column) {
            const auto position =
                PositionUtils::getScreenPositionMatchingGridPosition(row, column, grid_, engine.content());
            // A blank editor cell until the layout colours it.
            HintSquare cell = editorTileWithSize(size, size);
            auto& square = cell.square;
            square->x = position.x;
            square->y = position.y;
            view().insert(square);
            cell.tile.tileRow = row;
            cell.tile.tileColumn = column;

            // Rows and columns count from 1 here, as in the level data. If the win configuration
            // lists a cell twice, the first entry decides its colour.
            const auto found = std::find_if(solved.begin(), solved.end(), [&](const TileData& data) {
                return data.row == row && data.col == column;
            });
            if (found != solved.end()) {
                square->fill = toColor(game_.colors.RGBByIndex(found->colorIndex));
                cell.tile.colorIndex = found->colorIndex;
                if (game_.config.showsSymbols()) {
                    ColorSymbols::newSymbol(engine, &view(), game_.colors, found->colorIndex,
                                            size * ColorSymbols::TILE_SHARE, position.x, position.y);
                }
            } else {
                // An empty cell is made transparent but still goes into squares_, so a pin
                // standing on it finds its square like the others.
                square->alpha = 0;
                cell.tile.colorIndex = EMPTY_COLOR_INDEX;
            }
            squares_.push_back(std::move(cell));
        }
    }
}

void HintLayer::buildPins(const GameLevel& level) {
    auto& engine = game_.engine;
    const bool showsSymbols = game_.config.showsSymbols();
    for (const GamePin& pin : level.pins()) {
        const auto square = std::find_if(squares_.begin(), squares_.end(), [&](const HintSquare& s) {
            return s.tile.standsOn(pin.gridRow, pin.gridCol);
        });
        PinProperties given;
        given.orientation = pin.orientation;
        given.type = pin.shownPinSize();
        given.gridRow = pin.gridRow;
        given.gridCol = pin.gridCol;
        given.colorIndex = pin.colorIndex;
        given.state = "on";
        // Points into squares_, which must not grow while the pins are built. It is null when the
        // pin's cell is not in the grid, and the position is then worked out below.
        const HintSquare* tile = square != squares_.end() ? &*square : nullptr;
        const PinImage shown = displayablePinFromTileGrid(engine, game_.colors, tile, &given);
        if (tile == nullptr) {
            // A pin outside the grid: at its cell's position, as the board would put it.
            const auto at = PositionUtils::getScreenPositionMatchingGridPosition(pin.gridRow, pin.gridCol,
                                                                                 grid_, engine.content());
            shown.image->x = at.x;
            shown.image->y = at.y;
        }
        // Taken from the pin that was built, not from the level's entry, so halo and symbol use
        // the colour the image carries. The halo is added before the image and the symbol after
        // it, which puts the pin between them.
        const int color = shown.gamePin.colorIndex;
        halos_.push_back(PinHalo::newHalo(engine, &view(), game_.colors, *given.type, color, shown.image->x,
                                          shown.image->y));
        view().insert(shown.image);
        if (showsSymbols) {
            ColorSymbols::newSymbol(engine, &view(), game_.colors, color,
                                    shown.image->width * ColorSymbols::PIN_SHARE, shown.image->x,
                                    shown.image->y);
        }
        pins_.push_back(shown.image);
    }
}

void HintLayer::buildBackControl() {
    auto& engine = game_.engine;
    const double x = engine.contentWidth() / 2;
    const double y = engine.contentHeight() - (50 + 0.3 * BACK_SIZE);
    auto area = engine.newRect(&view(), x, y, 4 * BACK_SIZE, 2 * BACK_SIZE);
    area->fill = {0, 0, 0};
    area->alpha = 0.1;
    auto image = engine.newImage(&view(), BACK_FILE, BACK_SIZE, BACK_SIZE);
    image->x = x;
    image->y = y;
    // The listener sits on the area, four icons wide and two high, so a tap near the small icon
    // also counts. The focus ring goes on the image and passes its press on to the area.
    area->addTapListener([this](const engine::TapEvent&) {
        close();
        return true;
    });
    auto focus = engine::FocusOptions::tapping(area);
    // The ring starts on "Show a move" when the screen offers it.
    focus.isPreferred = !params_.showMoveFunction;
    engine.focus().add(image, std::move(focus));
}

void HintLayer::buildShowMoveButton() {
    auto& engine = game_.engine;
    const double x = engine.contentWidth() / 2;
    const double y = SHOW_MOVE_Y * engine.contentHeight();
    showMoveButton_ = engine.newRect(&view(), x, y, SHOW_MOVE_WIDTH, SHOW_MOVE_HEIGHT);
    showMoveButton_->fill = {1, 1, 1};
    auto label = game_.texts.newText("hint.showmove", x, y, FontUtils::gameFont, 16);
    label->fill = {0, 0, 0};
    view().insert(label);
    showMoveButton_->addTapListener([this](const engine::TapEvent&) {
        showMove();
        return true;
    });
    engine.focus().add(showMoveButton_, engine::FocusOptions::preferred());
}

void HintLayer::showMove() {
    // The hint goes first, so the hand is drawn over the board, not under the cover.
    const auto show = params_.showMoveFunction;
    close();
    show();
}

void HintLayer::close() {
    back_.release();
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HINT_BACK);
    const auto resume = params_.resumeFunction;
    resume();
    game_.engine.scenes().removeScene(NAME);
}

}  // namespace veltis::game
