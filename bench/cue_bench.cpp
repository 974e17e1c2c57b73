// The board's light cues on a 10 x 10 level, frame by frame, each frame run by the engine and
// drawn by the window's painter into a 640 x 960 software surface (changed parts only, as in
// the window): the chain that lights when a move links its pins, the wave before the win screen,
// and, for comparison, the lit board at rest, where only the gems' pulse runs. Prints the mean
// and the longest frame against the engine's 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/DirectionUtils.h"
#include "engine/headless/Headless.h"
#include "engine/sdl/SdlCanvas.h"
#include "game/Game.h"
#include "game/scenes/play/PlayCues.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/scenes/play/proto.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// Row 1 and column 10 of colour 3 but for (3, 10), whose tile stands on (3, 1): row 3 swiped left
// joins the LEFT pin on (1, 1) to the DOWN pin on (10, 10) along 19 tiles; swiped right, it parts
// them again. A stray colour-3 tile keeps the level from being won.
std::shared_ptr<GameLevel> chainLevel() {
    nlohmann::json level;
    level["levelID"] = "bench-cues";
    level["gridRows"] = 10;
    level["gridColumns"] = 10;
    nlohmann::json tiles = nlohmann::json::array();
    const int others[4] = {5, 6, 7, 19};
    for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= 10; ++c) {
            int colour = others[(r + 2 * c) % 4];
            if (r == 1 || (c == 10 && r != 3) || (r == 3 && c == 1) || (r == 6 && c == 4)) {
                colour = 3;
            }
            tiles.push_back({{"row", r}, {"col", c}, {"colorIndex", colour}});
        }
    }
    level["startConfiguration"] = tiles;
    level["winConfiguration"] = tiles;
    level["pinConfiguration"] = {{{"colorIndex", 3},
                                  {"gridRow", 1},
                                  {"gridCol", 1},
                                  {"orientation", DirectionUtils::LEFT},
                                  {"pinSize", "small"}},
                                 {{"colorIndex", 3},
                                  {"gridRow", 10},
                                  {"gridCol", 10},
                                  {"orientation", DirectionUtils::DOWN},
                                  {"pinSize", "small"}}};
    return std::make_shared<GameLevel>(GameLevel::deserialize(level));
}

struct CueBench {
    engine::Headless h{options()};
    Game game{h.engine(), GameSettings{"CgkI0123456789abcd", "https://127.0.0.1:9/"},
              [](const std::string&) {}};
    engine::sdl::Fonts fonts{VELTIS_ASSETS_DIR "/..", [](const std::string&) {}};
    engine::sdl::Canvas canvas{640, 960, fonts, [](const std::string&) {}};
    bool isLinked = false;
    double frames = 0, totalUs = 0, longestUs = 0;

    static engine::HeadlessOptions options() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::HeadlessOptions o;
        o.resourceDir = VELTIS_ASSETS_DIR "/..";
        return o;
    }

    CueBench() {
        game.texts.init();
        game.sounds.init();
        auto level = chainLevel();
        game.navigator.currentPack =
            std::make_shared<GamePack>(GamePack::create(GameNavigator::HARD_PACK, "hard.txt", {level}));
        game.navigator.currentLevel = level;
        game.navigator.currentLevelIndex = 1;
        game.navigator.playMode = "play";
        registerPlayScene(game);
        game.engine.scenes().gotoScene(proto::NAME);
        h.advance(1500);
        canvas.draw(h.backend().lastPicture(), h.engine().content());
    }
    ~CueBench() { h.engine().scenes().removeScene(proto::NAME); }

    PlayState& state() { return static_cast<proto&>(*h.engine().scenes().scene(proto::NAME)).state(); }

    // One frame of the engine and its drawing, timed.
    void frame() {
        const auto start = std::chrono::steady_clock::now();
        h.advanceFrames(1);
        canvas.draw(h.backend().lastPicture(), h.engine().content());
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        frames += 1;
        totalUs += us;
        longestUs = std::max(longestUs, us);
    }
    void untimedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            h.advanceFrames(1);
            canvas.draw(h.backend().lastPicture(), h.engine().content());
        }
    }
    // Row 3 swiped left (links) or right (parts); the frames of the move are counted when
    // isTimed (the swipe, the slide and the lighting once it is at rest).
    void moveRowThree(bool isTimed = false) {
        const auto step = [&] { isTimed ? frame() : untimedFrames(1); };
        state().movesLeft = 99;
        const ScreenPosition at = PlayLayout::cellPosition(state(), 3, isLinked ? 10 : 1);
        h.touch(engine::TouchPhase::Began, at.x, at.y);
        step();
        h.touch(engine::TouchPhase::Ended, at.x + (isLinked ? 20 : -20), at.y);
        step();
        while (!PlayMoves::isSettled(state())) {
            step();
        }
        isLinked = !isLinked;
    }
    void report(benchmark::State& s, const char* what) {
        s.counters["frames"] = frames;
        s.counters["mean_frame_us"] = totalUs / std::max(1.0, frames);
        // As many frames as 10 s at the engine's 30 a second: the main thread's CPU there.
        s.counters["cpu_ms_per_10s"] = totalUs / std::max(1.0, frames) * 300 / 1000;
        s.counters["longest_frame_us"] = longestUs;
        s.counters["budget_us"] = 1e6 / 30;
        s.SetLabel(what);
    }
};

void BM_LinkCueFrames10x10(benchmark::State& s) {
    CueBench bench;
    for (auto _ : s) {
        s.PauseTiming();
        if (bench.isLinked) {
            bench.moveRowThree();  // parts the chain again, untimed
        }
        bench.moveRowThree();  // links it: the frame at rest has started the cue
        s.ResumeTiming();
        while (PlayCues::isShowing(bench.state())) {
            bench.frame();
        }
    }
    bench.report(s, "iteration = the frames of one 19-tile chain lighting, engine + painter");
}
BENCHMARK(BM_LinkCueFrames10x10)->Unit(benchmark::kMillisecond);

void BM_WinMomentFrames10x10(benchmark::State& s) {
    CueBench bench;
    for (auto _ : s) {
        PlayCues::playWinMoment(bench.state());
        while (PlayCues::isShowing(bench.state())) {
            bench.frame();
        }
    }
    bench.report(s, "iteration = the frames of the wave over 100 tiles, engine + painter");
}
BENCHMARK(BM_WinMomentFrames10x10)->Unit(benchmark::kMillisecond);

// A move on the 10 x 10 board: the swipe, the row's slide and the lighting at rest, the cue it
// starts left out (the chain cue has its own figure above).
void BM_MoveFrames10x10(benchmark::State& s) {
    CueBench bench;
    double moves = 0;
    for (auto _ : s) {
        bench.moveRowThree(true);
        moves += 1;
        s.PauseTiming();
        while (PlayCues::isShowing(bench.state())) {
            bench.untimedFrames(1);
        }
        s.ResumeTiming();
    }
    bench.report(s, "iteration = the frames of one move of a row, engine + painter");
    s.counters["us_per_move"] = bench.totalUs / std::max(1.0, moves);
}
BENCHMARK(BM_MoveFrames10x10)->Unit(benchmark::kMillisecond);

void BM_LitBoardAtRestFrames10x10(benchmark::State& s) {
    CueBench bench;
    bench.moveRowThree();
    while (PlayCues::isShowing(bench.state())) {
        bench.untimedFrames(1);
    }
    for (auto _ : s) {
        for (int i = 0; i < 15; ++i) {
            bench.frame();
        }
    }
    bench.report(s, "iteration = 15 frames of a lit chain at rest (the gems' pulse alone), engine + painter");
}
BENCHMARK(BM_LitBoardAtRestFrames10x10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
