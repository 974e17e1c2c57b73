#include "game/scenes/play/PlayHint.h"

#include "core/DirectionUtils.h"
#include "core/Solver.h"
#include "game/Game.h"
#include "game/progress/DailyChallenge.h"
#include "game/progress/SolutionsFile.h"
#include "game/scenes/play/proto.h"

namespace veltis::game::PlayHint {

struct Search {
    Solver solver{18};
    std::optional<engine::ListenerId> work;
    // The board the search started from is gone once another move is made.
    int movesMade = 0;
    std::shared_ptr<GameLevel> level;
};

namespace {

GameTutorial::Hand handFor(int direction) {
    switch (direction) {
        case DirectionUtils::DOWN:
            return GameTutorial::Hand::Down;
        case DirectionUtils::UP:
            return GameTutorial::Hand::Up;
        case DirectionUtils::LEFT:
            return GameTutorial::Hand::Left;
        default:
            return GameTutorial::Hand::Right;
    }
}

void dropSearch(Game& game, PlayState& state) {
    if (state.hintSearch && state.hintSearch->work) {
        game.engine.removeIdleWork(*state.hintSearch->work);
    }
    state.hintSearch.reset();
}

void offerRestart(proto& scene) {
    Game& g = scene.game();
    const auto self = scene.weak_from_this();
    const auto level = scene.state().level;
    g.engine.alerts().show(g.errors.DEFAULT_TITLE, g.texts.getText("hint.toofar"),
                           {g.texts.getText("hint.restart"), g.texts.getText("hint.cancel")},
                           [self, level](const engine::AlertAnswer& answer) {
                               const auto live = self.lock();
                               if (!live || answer.isCancelled || answer.index != 1 ||
                                   live->state().level != level || live->state().isLevelEnding) {
                                   return;
                               }
                               live->didPressRefresh();
                               const auto solution = storedSolution(live->game(), *level);
                               if (solution && !solution->empty()) {
                                   live->state().predictedMoves = static_cast<int>(solution->size());
                                   pointAt(*live, solution->front());
                               }
                           });
}

void answer(proto& scene, const SolveResult& result) {
    PlayState& s = scene.state();
    const bool found = (result.status == SolveResult::Status::PROVEN_OPTIMAL ||
                        result.status == SolveResult::Status::FOUND_NOT_PROVEN) &&
                       !result.moves.empty();
    if (!found) {
        offerRestart(scene);
        return;
    }
    s.predictedMoves = static_cast<int>(result.moves.size());
    pointAt(scene, result.moves.front());
}

}  // namespace

Board currentBoard(const PlayState& state) {
    const int rows = state.grid._rows;
    const int columns = state.grid._columns;
    std::vector<int> cells(static_cast<std::size_t>(rows * columns), Board::EMPTY);
    for (const GameTile& tile : state.grid.tiles) {
        if (tile.tileRow >= 1 && tile.tileRow <= rows && tile.tileColumn >= 1 && tile.tileColumn <= columns) {
            cells[static_cast<std::size_t>((tile.tileRow - 1) * columns + tile.tileColumn - 1)] =
                tile.colorIndex;
        }
    }
    std::vector<BoardPin> pins;
    for (const GamePin& pin : state.level->pins()) {
        pins.push_back({pin.gridRow, pin.gridCol, pin.orientation, pin.colorIndex});
    }
    return Board(rows, columns, cells, std::move(pins));
}

void showMove(proto& scene) {
    PlayState& s = scene.state();
    Game& g = scene.game();
    if (s.isLevelEnding || !s.level) {
        return;
    }
    stop(scene);
    const Board board = currentBoard(s);
    if (board.isComplete()) {
        return;
    }
    auto search = std::make_shared<Search>();
    search->movesMade = s.movesMade;
    search->level = s.level;
    search->solver.start(board, SolveLimits{s.movesLeft, SEARCH_NODES});
    s.hintSearch = search;
    const auto self = scene.weak_from_this();
    const std::weak_ptr<Search> weakSearch = search;
    search->work = g.engine.addIdleWork([self, weakSearch] {
        const auto live = self.lock();
        const auto running = weakSearch.lock();
        if (!live || !running || live->state().hintSearch != running) {
            return false;
        }
        if (!running->solver.resume(SLICE_NODES)) {
            return true;
        }
        PlayState& state = live->state();
        const SolveResult result = running->solver.result();
        state.hintSearch.reset();
        // A move made meanwhile, or another level: the answer is for a board no longer there.
        if (state.movesMade == running->movesMade && state.level == running->level && !state.isLevelEnding) {
            answer(*live, result);
        }
        return false;
    });
}

void pointAt(proto& scene, const Move& move) {
    PlayState& s = scene.state();
    const std::vector<TileSquare> tiles = scene.tileSquares();
    const TileSquare* onLine = nullptr;
    for (const TileSquare& tile : tiles) {
        if ((move.isRow ? tile.tile.tileRow : tile.tile.tileColumn) == move.index) {
            onLine = &tile;
            break;
        }
    }
    if (onLine == nullptr) {
        return;
    }
    auto& tutorial = scene.tutorial();
    if (auto group = tutorial.initIfNecessary(scene.view(), s.tutorialGroup)) {
        s.tutorialGroup = group;
    }
    // Shown: this win earns two stars at most, whether or not the player follows it.
    s.moveShown = true;
    s.shownMove = move;
    tutorial.showMove(scene.view(), *onLine, handFor(move.direction), tiles.front().square->contentWidth());
}

void stop(proto& scene) {
    PlayState& s = scene.state();
    dropSearch(scene.game(), s);
    if (s.shownMove) {
        s.shownMove.reset();
        scene.tutorial().hideHand();
    }
}

std::optional<std::vector<Move>> storedSolution(Game& game, const GameLevel& level) {
    if (!level.levelID) {
        return std::nullopt;
    }
    if (DailyChallenge::isDailyPack(game.navigator.currentPack.get()) && game.daily.pack() &&
        game.daily.pack()->levels.front()->levelID == level.levelID) {
        return game.daily.solution();
    }
    std::optional<std::vector<Move>> found;
    SolutionsFile::forEach(game.engine.store(), [&](const SolutionsFile::Entry& entry) {
        if (entry.levelID != *level.levelID) {
            return true;
        }
        found = movesFromText(entry.moves);
        return false;
    });
    return found;
}

}  // namespace veltis::game::PlayHint
