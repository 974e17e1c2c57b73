#pragma once
// Everything the play scene holds while a level is on the screen, split by kind: the puzzle, the
// player's UI, the view, and the phase the board is in. The parts of the scene (layout, moves,
// lighting, display and controls, level end) are functions over it.
//
// The puzzle's board is the one model: a swipe is a move applied to it, and its analysis says
// which pins and chains are lit and whether the level is won. The view follows it: tiles are
// named by their index in grid.tiles, the order they were built in, each record the cell its
// square stands on or is sliding to; tileViews[i] is the square and gem of grid.tiles[i]. Pins
// are named by their index in the level's pin list; pins[i] holds both images of pin i, so the
// unlit and lit lists can never drift apart.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/ColorUtils.h"
#include "core/GameLevel.h"
#include "core/Grid.h"
#include "core/HintSearch.h"
#include "engine/Engine.h"
#include "game/board/PinImage.h"

namespace veltis::game {

// What the board parts ask of the rest of the game.
namespace PlayHint {
struct Search;
}

struct PlayHooks {
    std::function<void(const std::string& soundKey)> playSound;
    std::function<void(bool isIgnored)> ignoreBackPress;
    // A move was counted.
    std::function<void()> moveMade;
};

// A white veil over a tile while a light cue passes it.
struct TileVeil {
    engine::RectPtr rect;
    engine::TransitionHandle step;
};

struct TileView {
    engine::RectPtr square;
    engine::RectPtr gem;
    engine::TransitionHandle slide;
    // The step of the gem's pulse under way; empty while the gem is not pulsing.
    engine::TransitionHandle runningTransition;
    // The colour symbol above the gem, following the square; absent while symbols are off.
    engine::ImagePtr symbol;
    engine::TransitionHandle symbolSlide;
    // The veils of the cues passing the square now (a chain's and the win's may meet).
    std::vector<TileVeil> veils;
};

// A short bar that grows from a pin towards the lit tile it touches. orientation names the side
// of the tile it reaches.
struct LinkBar {
    engine::RectPtr bar;
    int orientation = 0;
    engine::TransitionHandle grow;
};

struct PinView {
    // Carries the level's own pin record.
    PinImage unlit;
    // Carries a record built from the pin's properties (colour at least 1).
    PinImage lit;
    // LEFT, RIGHT, UP, DOWN.
    std::array<LinkBar, 4> borderTileLinkList;
    // The white band under both images.
    engine::ImagePtr halo;
    // The colour symbol above the bars; absent while symbols are off.
    engine::ImagePtr symbol;
};

struct Cell {
    int row = 0;
    int column = 0;
};

// The puzzle in play: the level, the board, what its analysis last found, and the attempt's
// count, budget and record. Plain values, no views: a copy is a position.
struct PlayPuzzle {
    std::shared_ptr<GameLevel> level;
    std::string playMode;
    // The board in play, the one model of the puzzle; absent until the board is built.
    std::optional<Board> model;
    // The analysis of the board as it last came to rest; nothing is lit before the first move.
    Board::Lighting lighting;

    int movesMade = 0;
    int movesLeft = 0;
    int moveBudget = 0;
    double recordMoves = 0;
    double recordTime = 0;
    bool hasNoRecord = true;
    double startTime = 0;
    // "Show a move" was used on this level since it was taken: its win earns two stars at most.
    bool moveShown = false;
};

// What the player has in hand beside the puzzle: the shown move, a search for one, the cursor.
struct PlayerUi {
    // The move the hand shows now, the moves to a win it was the first of, and the search for it.
    std::optional<Move> shownMove;
    int predictedMoves = 0;
    std::shared_ptr<PlayHint::Search> hintSearch;
    // Search time before "No move found yet".
    std::chrono::steady_clock::duration hintSearchTime = HintSearch::TIME_BUDGET;

    // The keyboard's cursor: its cell, whether it is up, whether its cell is picked for a move,
    // and the level it was placed on.
    Cell cursor;
    bool isCursorShown = false;
    bool isCellPicked = false;
    std::shared_ptr<GameLevel> cursorLevel;
};

// What is drawn: the board's tiles and pins with their transitions, the heads-up display and
// buttons, and the timers of what is under way on the screen.
struct PlayView {
    // The player's "Symbols" setting, read when the board is built.
    bool showsSymbols = false;

    // Where each tile's square stands, or slides to (a cell off the board while it leaves it),
    // and the layout of the board on the screen.
    Grid grid;

    // The tiles, cut to the board's rectangle: a tile that leaves the board is seen only inside it.
    engine::GroupPtr board;
    std::vector<TileView> tileViews;
    std::vector<PinView> pins;
    std::vector<engine::TransitionHandle> pinFadeIns;

    std::vector<std::size_t> pendingTiles;
    std::map<std::size_t, Cell> reentryCells;
    // Timers of the move in flight, cancelled with the board.
    std::vector<engine::TimerHandle> moveTimers;
    // Bumped whenever the board is torn down, so that nothing started for an old board acts on
    // a new one.
    std::uint64_t boardGeneration = 0;

    // Heads-up display and buttons (created by the display part; may be absent in board tests).
    engine::GroupPtr movesGroup;
    engine::TextPtr movesLeftText;
    engine::TextPtr movesLabel;
    engine::LinePtr movesRule;
    engine::GroupPtr levelNumberGroup;
    engine::TextPtr levelIndexText;
    engine::TextPtr packSizeText;
    engine::ImagePtr completedStar;
    engine::ImagePtr solvedStar;
    bool isCompletedStarActive = false;
    bool isSolvedStarActive = false;
    engine::ImagePtr menuButton;
    engine::ImagePtr restartButton;
    engine::ImagePtr nextButton;
    engine::ImagePtr previousButton;
    engine::ImagePtr hintButton;
    engine::GroupPtr cursorView;

    // The in-play tutorial's group, kept across restarts.
    engine::GroupPtr tutorialGroup;
    // Timers of the level's end (win, out of moves), cancelled when the scene is left.
    std::vector<engine::TimerHandle> endTimers;
    // The touch that ends the moment before the win screen, while that moment runs.
    std::optional<engine::ListenerId> winMomentSkip;
};

// Where the board stands. A move runs Idle -> Sliding -> Lighting -> Idle, or Ending once it wins
// or spends the last move.
enum class PlayPhase {
    // No board in play: being built, or the scene is left or covered.
    Off,
    // At rest, waiting for a swipe.
    Idle,
    // A move's tiles are queued or on their way; no swipe is taken.
    Sliding,
    // The move has come to rest; its analysis, lighting and completion test are due.
    Lighting,
    // Won or out of moves: the board takes no more moves until it is restarted.
    Ending,
};

// The three kinds side by side, with the phase and what the scene draws with.
struct PlayState : PlayPuzzle, PlayerUi, PlayView, std::enable_shared_from_this<PlayState> {
    PlayState(engine::Engine& engine, const ColorUtils& colors, engine::Group& view, PlayHooks hooks)
        : engine(engine), colors(colors), view(view), hooks(std::move(hooks)) {}

    engine::Engine& engine;
    const ColorUtils& colors;
    engine::Group& view;
    PlayHooks hooks;

    PlayPhase phase = PlayPhase::Off;

    bool isLevelEnding() const { return phase == PlayPhase::Ending; }
    // The board leaves play; a level that has ended stays ended.
    void stopPlay() {
        if (phase != PlayPhase::Ending) {
            phase = PlayPhase::Off;
        }
    }
};

}  // namespace veltis::game
