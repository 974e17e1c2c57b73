// The play scene on a 10 x 10 level: CPU per frame while a move runs (slides, re-entry, the pin
// update and the completion test), and the frame that answers a swipe.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/DirectionUtils.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/scenes/play/proto.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// A full 10 x 10 board of four colours with eight pins, so every move lights and darkens chains.
std::shared_ptr<GameLevel> bigLevel() {
    nlohmann::json level;
    level["levelID"] = "bench-10x10";
    level["gridRows"] = 10;
    level["gridColumns"] = 10;
    nlohmann::json tiles = nlohmann::json::array();
    for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= 10; ++c) {
            // Steps of 3 down and 7 across, modulo 4, never give two cells side by side the same
            // colour, while a cell and the one below it to the left match: (1, 2) gives 17 % 4 = 1
            // and (2, 1) gives 13 % 4 = 1, both colour 2.
            tiles.push_back({{"row", r}, {"col", c}, {"colorIndex", 1 + (r * 3 + c * 7) % 4}});
        }
    }
    level["startConfiguration"] = tiles;
    level["winConfiguration"] = tiles;
    nlohmann::json pins = nlohmann::json::array();
    // The column step of 3 modulo 10 puts the pins of rows 1 to 8 in columns 1, 4, 7, 10, 3, 6, 9
    // and 2, so no row or column holds two.
    for (int k = 0; k < 8; ++k) {
        pins.push_back({{"colorIndex", 1 + k % 4},
                        {"gridRow", 1 + k},
                        {"gridCol", 1 + (k * 3) % 10},
                        {"orientation", 1 + k % 5},
                        {"pinSize", "small"}});
    }
    level["pinConfiguration"] = pins;
    return std::make_shared<GameLevel>(GameLevel::deserialize(level));
}

// h stands before game because game is built on its engine; members are destroyed in reverse
// order, so the engine outlives the game.
struct PlayBench {
    engine::Headless h{options()};
    Game game{h.engine(), GameSettings{"CgkI0123456789abcd", "https://127.0.0.1:9/"},
              [](const std::string&) {}};
    int move = 0;

    static engine::HeadlessOptions options() {
        engine::HeadlessOptions o;
        o.resourceDir = VELTIS_ASSETS_DIR "/..";
        return o;
    }

    PlayBench() {
        game.texts.init();
        game.sounds.init();
        game.savedFiles.save({{"initialpack", 1}, {"beginnerpack", 1}, {"mediumpack", 1}, {"hardpack", 1}},
                             UnlockedLevelChecker::UNLOCK_FILE);
        auto level = bigLevel();
        game.navigator.currentPack =
            std::make_shared<GamePack>(GamePack::create(GameNavigator::HARD_PACK, "hard.txt", {level}));
        game.navigator.currentLevel = level;
        game.navigator.currentLevelIndex = 1;
        game.navigator.playMode = "play";
        registerPlayScene(game);
        game.engine.scenes().gotoScene(proto::NAME);
        // Lets time pass after the scene change, so that none of it falls into a timed loop.
        h.advance(1000);
    }
    // The body runs before the members are destroyed, so the scene goes while game and h are still
    // alive.
    ~PlayBench() { h.engine().scenes().removeScene(proto::NAME); }

    proto& scene() { return static_cast<proto&>(*h.engine().scenes().scene(proto::NAME)); }

    // Starts a swipe on the whole row or column of a cell; the detector sees it next frame.
    void swipe() {
        // Ten is even, so a line keeps its direction for good: move 0 slides column 1 down, move 1
        // slides row 2 left, and move 10 is column 1 again.
        const int line = 1 + move % 10;
        const int direction = move % 2 ? DirectionUtils::LEFT : DirectionUtils::DOWN;
        ++move;
        // A cell on the diagonal lies on both the row and the column numbered line, so one start
        // point serves either direction.
        const ScreenPosition at = PlayLayout::cellPosition(scene().state(), line, line);
        const double dx = direction == DirectionUtils::LEFT ? -20 : 0;
        const double dy = direction == DirectionUtils::DOWN ? 20 : 0;
        h.touch(engine::TouchPhase::Began, at.x, at.y);
        // Gives Began an input step of its own. Ended is left waiting, so the caller's next frame
        // is the one that answers the swipe.
        h.advanceFrames(1);
        h.touch(engine::TouchPhase::Ended, at.x + dx, at.y + dy);
    }
    bool isAtRest() {
        const PlayState& s = scene().state();
        return PlayMoves::isSettled(s);
    }
    // Keeps the budget from running out: the benchmark is about moves, not the end of a level.
    void refillMoves() { scene().state().movesLeft = 99; }
};

void BM_PlayFrameDuringMove10x10(benchmark::State& state) {
    PlayBench bench;
    double frames = 0;
    double moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.refillMoves();
        bench.swipe();
        state.ResumeTiming();
        // The board still counts as settled right after swipe(), so a test before the first frame
        // would end the move before it began.
        do {
            bench.h.advanceFrames(1);
            frames += 1;
        } while (!bench.isAtRest());
        moves += 1;
    }
    state.counters["frames_per_move"] = frames / moves;
    // Rate and invert together give time divided by frames: 1200 frames in 0.06 s show as 50
    // microseconds each.
    state.counters["cpu_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("iteration = one whole move on a full 10x10 row or column");
}
BENCHMARK(BM_PlayFrameDuringMove10x10)->Unit(benchmark::kMicrosecond);

void BM_SwipeToFirstMovingFrame10x10(benchmark::State& state) {
    PlayBench bench;
    double late = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The timed part covers just the first frame of a move, so the rest of the previous one is
        // played out here, untimed.
        while (!bench.isAtRest()) {
            bench.h.advanceFrames(1);
        }
        bench.refillMoves();
        bench.swipe();
        const PlayState& s = bench.scene().state();
        std::vector<double> before;
        for (const TileView& tile : s.tileViews) {
            // A slide changes x or y but not both, so the sum is enough to show it. The values are
            // copied because s refers to the live state.
            before.push_back(tile.square->x + tile.square->y);
        }
        const auto draws = bench.h.engine().drawCount();
        state.ResumeTiming();
        bench.h.advanceFrames(1);  // the frame whose input step hands the swipe to the scene
        state.PauseTiming();
        bool hasMoved = false;
        for (std::size_t i = 0; i < before.size(); ++i) {
            hasMoved = hasMoved || s.tileViews[i].square->x + s.tileViews[i].square->y != before[i];
        }
        if (!hasMoved || bench.h.engine().drawCount() == draws) {
            late += 1;
        }
        // The timer must be running again when the loop head is reached, or the library's own stop
        // at the end would fail.
        state.ResumeTiming();
    }
    state.counters["swipes_not_shown_in_their_frame"] = late;
    state.SetLabel("time = the one frame from the swipe's end event to the drawn first slide step");
}
BENCHMARK(BM_SwipeToFirstMovingFrame10x10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
