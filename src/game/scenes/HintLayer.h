#pragma once
// The hint: an overlay showing the current level's solved layout on the board's own geometry,
// every pin lit, over a dark cover. Closed by its back control or the back key; the board, the
// move counter and the clock beneath are left alone. Opened by the play scene with
// HintLayer::Params.

#include <functional>
#include <vector>

#include "core/GameTile.h"
#include "core/Grid.h"
#include "engine/Engine.h"
#include "game/Game.h"
#include "game/board/TileSquare.h"
#include "game/scenes/OverlayBackNavigation.h"

namespace veltis::game {

class HintLayer : public engine::Scene {
  public:
    static constexpr const char* NAME = "HintLayer";
    static constexpr const char* BACK_FILE = "assets/icons/veltis-icon-back-hint.png";
    static constexpr double BACK_SIZE = 37;
    // "Show a move", above the board (which is centred): a white bar with its text.
    static constexpr double SHOW_MOVE_Y = 0.08;
    static constexpr double SHOW_MOVE_WIDTH = 150;
    static constexpr double SHOW_MOVE_HEIGHT = 30;
    // Colour index of a cell the solved layout leaves empty.
    static constexpr int EMPTY_COLOR_INDEX = -1;

    using HintSquare = TileSquare;

    // What the play scene hands over, travelling as the opening's params.
    struct Params {
        std::function<void()> resumeFunction;  // the board takes touches again
        // Run by the "Show a move" button once the hint has closed; without it there is no button.
        std::function<void()> showMoveFunction;

        engine::SceneParams toSceneParams() const;
        // An absent resumeFunction does nothing; an absent showMoveFunction stays empty.
        static Params from(const engine::SceneParams& params);
    };

    explicit HintLayer(Game& game);

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // One square per cell, row by row from the top, left to right.
    const std::vector<HintSquare>& squares() const { return squares_; }
    const std::vector<engine::ImagePtr>& pinImages() const { return pins_; }
    // The halo under each pin image, in the same order.
    const std::vector<engine::ImagePtr>& pinHalos() const { return halos_; }
    // The layout fields: rows, columns, tile size, padding 1, the board's top-left corner.
    const Grid& grid() const { return grid_; }
    // Only when the play scene gave "showMoveFunction": it closes the hint and runs it.
    const engine::RectPtr& showMoveButton() const { return showMoveButton_; }

  private:
    void build();
    void buildSquares(const GameLevel& level);
    void buildPins(const GameLevel& level);
    void buildBackControl();
    void buildShowMoveButton();
    void showMove();
    void close();

    Game& game_;
    OverlayBackNavigation back_;
    Params params_;
    Grid grid_;
    std::vector<HintSquare> squares_;
    std::vector<engine::ImagePtr> pins_;
    std::vector<engine::ImagePtr> halos_;
    engine::RectPtr showMoveButton_;
};

}  // namespace veltis::game
