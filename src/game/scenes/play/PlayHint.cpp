#include "game/scenes/play/PlayHint.h"

#include "core/DirectionUtils.h"
#include "core/HintSearch.h"
#include "core/Solver.h"
#include "game/Game.h"
#include "game/progress/LevelSession.h"
#include "game/progress/SolutionsFile.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/proto.h"
#include "game/toolkit/FontUtils.h"

namespace veltis::game::PlayHint {

struct Search {
    Solver solver{HintSearch::TABLE_BITS};
    std::optional<engine::ListenerId> work;
    // The board the search started from is gone once another move is made.
    int movesMade = 0;
    std::shared_ptr<GameLevel> level;
    // While it runs: the line over the hint button, and the button's fading.
    engine::TextPtr thinking;
    engine::TransitionHandle pulse;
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

void endThinking(Game& game, PlayState& state, Search& search) {
    if (search.pulse) {
        game.engine.cancel(search.pulse);
        search.pulse = {};
    }
    if (state.hintButton) {
        state.hintButton->alpha = 1;
    }
    if (search.thinking) {
        search.thinking->removeSelf();
        search.thinking.reset();
    }
}

void dropSearch(Game& game, PlayState& state) {
    if (state.hintSearch) {
        if (state.hintSearch->work) {
            game.engine.removeIdleWork(*state.hintSearch->work);
        }
        endThinking(game, state, *state.hintSearch);
    }
    state.hintSearch.reset();
}

// The hint button fades in and out while the search runs.
void pulse(engine::Engine& engine, const engine::ImagePtr& button, const std::weak_ptr<Search>& weakSearch,
           bool fading) {
    const auto search = weakSearch.lock();
    if (!search || !button) {
        return;
    }
    engine::TransitionParams params;
    params.time = THINKING_PULSE_MS;
    params.alpha = fading ? 0.35 : 1.0;
    // The engine runs the completion, so it outlives it; the search may not.
    params.onComplete = [&engine, button, weakSearch, fading] { pulse(engine, button, weakSearch, !fading); };
    search->pulse = engine.to(button, params);
}

void showThinking(proto& scene, const std::shared_ptr<Search>& search) {
    Game& g = scene.game();
    PlayState& s = scene.state();
    engine::Engine& e = g.engine;
    search->thinking = g.texts.newText("hint.thinking", 0, 0, FontUtils::gameFont, 12);
    search->thinking->fill = {0, 0, 0};
    scene.view().insert(search->thinking);
    // Right-aligned over the hint button, which stands near the right edge.
    search->thinking->x = e.contentWidth() - 4 - search->thinking->width / 2;
    search->thinking->y = e.contentHeight() * 0.93 - PlayControls::ICON_SIZE * 0.85;
    pulse(e, s.hintButton, search, true);
}

// The restart button's own path: the board rebuilt, then the arrows for the levels that are open.
void restartAndShowFirstMove(proto& scene, const std::shared_ptr<GameLevel>& level) {
    scene.didPressRefresh();
    PlayControls::updateSkipButtons(scene);
    const auto solution = storedSolution(scene.game(), *level);
    if (solution && !solution->empty()) {
        scene.state().predictedMoves = static_cast<int>(solution->size());
        pointAt(scene, solution->front());
    }
}

// titleKey and messageKey: proven too far, or the search ran out of time.
void offerRestart(proto& scene, const char* titleKey, const char* messageKey) {
    Game& g = scene.game();
    const auto self = scene.weak_from_this();
    const auto level = scene.state().level;
    g.engine.alerts().show(g.texts.getText(titleKey), g.texts.getText(messageKey),
                           {g.texts.getText("hint.restart"), g.texts.getText("hint.cancel")},
                           [self, level](const engine::AlertAnswer& answer) {
                               const auto live = self.lock();
                               if (!live || answer.isCancelled || answer.index != 1 ||
                                   live->state().level != level || live->state().isLevelEnding()) {
                                   return;
                               }
                               restartAndShowFirstMove(*live, level);
                           });
}

void answer(proto& scene, const SolveResult& result) {
    PlayState& s = scene.state();
    switch (result.status) {
        case SolveResult::Status::PROVEN_OPTIMAL:
        case SolveResult::Status::FOUND_NOT_PROVEN:
            if (!result.moves.empty()) {
                s.predictedMoves = static_cast<int>(result.moves.size());
                pointAt(scene, result.moves.front());
            }
            return;
        case SolveResult::Status::NO_SOLUTION:
            offerRestart(scene, "hint.toofar.title", "hint.toofar");
            return;
        default:
            // Out of time is no proof: the board may still be won.
            offerRestart(scene, "hint.notfound.title", "hint.notfound");
            return;
    }
}

}  // namespace

void showMove(proto& scene) {
    PlayState& s = scene.state();
    Game& g = scene.game();
    if (s.isLevelEnding() || !s.level || !s.model) {
        return;
    }
    stop(scene);
    const Board board = *s.model;
    if (board.isComplete()) {
        return;
    }
    // On the stored solution's way the answer is known.
    // So is it on another stored shortest way.
    const auto stored = storedSolution(g, *s.level);
    if (stored) {
        std::vector<std::vector<Move>> ways{*stored};
        if (s.level->levelID) {
            for (auto& way : SolutionsFile::waysOf(g.engine.store(), *s.level->levelID)) {
                ways.push_back(std::move(way));
            }
        }
        const auto rest = HintSearch::restOfAnyWay(Board::fromLevel(*s.level), ways, board, s.movesLeft);
        if (rest) {
            s.predictedMoves = static_cast<int>(rest->size());
            pointAt(scene, rest->front());
            return;
        }
    }
    // No way from here is shorter than the level's proven shortest less the moves made; one of that
    // length made of the stored moves (some taken in another order) is a shortest way at once.
    const auto& proven = g.scoring.provenOptimum();
    const auto shortest = proven.find(s.level->levelID.value_or(nullptr).dump());
    const int atLeast = shortest == proven.end() ? 0 : shortest->second - s.movesMade;
    if (stored && atLeast >= 1 && atLeast <= s.movesLeft) {
        if (const auto way = HintSearch::storedSubsequence(*stored, board, atLeast)) {
            s.predictedMoves = atLeast;
            pointAt(scene, way->front());
            return;
        }
    }
    auto search = std::make_shared<Search>();
    search->movesMade = s.movesMade;
    search->level = s.level;
    SolveLimits limits = HintSearch::limits(s.movesLeft, atLeast);
    limits.timeBudget = s.hintSearchTime;
    search->solver.start(board, limits);
    s.hintSearch = search;
    showThinking(scene, search);
    const auto self = scene.weak_from_this();
    const std::weak_ptr<Search> weakSearch = search;
    search->work = g.engine.addIdleWork([self, weakSearch] {
        const auto live = self.lock();
        const auto running = weakSearch.lock();
        if (!live || !running || live->state().hintSearch != running) {
            return false;
        }
        if (!running->solver.resume(HintSearch::SLICE_NODES)) {
            return true;
        }
        PlayState& state = live->state();
        const SolveResult result = running->solver.result();
        endThinking(live->game(), state, *running);
        state.hintSearch.reset();
        // A move made meanwhile, or another level: the answer is for a board no longer there.
        if (state.movesMade == running->movesMade && state.level == running->level &&
            !state.isLevelEnding()) {
            answer(*live, result);
        }
        return false;
    });
}

bool isThinking(const PlayState& state) {
    return state.hintSearch != nullptr;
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
    return LevelSession::of(game.navigator).storedSolution(game.engine.store(), game.daily, level);
}

}  // namespace veltis::game::PlayHint
