// Drawing one frame of a 10 × 10 board with SDL's software renderer at 640 × 960 pixels:
// 100 tiles, 100 gems, 40 pins with 4 link bars each, and the heads-up texts.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/headless/Headless.h"
#include "engine/sdl/SdlCanvas.h"

using namespace veltis::engine;

namespace {

void buildBoard(Engine& e) {
    e.setBackgroundColor({0.1, 0.13, 0.19});
    constexpr double cell = 30, left = 10, top = 90;
    auto board = e.newGroup(&e.stage());
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const double x = left + cell * c + cell / 2, y = top + cell * r + cell / 2;
            // Each cell adds its tile and then its gem, row by row. The sliding benchmark relies
            // on this order when it picks the commands of the first row.
            auto tile = e.newRect(board.get(), x, y, cell - 2, cell - 2);
            tile->fill = {0.2 + 0.06 * r, 0.3 + 0.05 * c, 0.6};
            auto gem = e.newImage(board.get(), "assets/demo/gem.png", 12, 12);
            gem->x = x;
            gem->y = y;
            gem->fill = {1, 0.9, 0.8};
        }
    }
    for (int p = 0; p < 40; ++p) {
        // Pins sit on the right edge of their cell, ten to a row, on every second row. The integer
        // division gives rows 1, 3, 5 and 7 counted from 0, so pin 10 is at x = 40, y = 195.
        const double x = left + cell * (p % 10) + cell, y = top + cell * (p / 10 * 2 + 1) + cell / 2;
        for (int bar = 0; bar < 4; ++bar) {
            auto b = e.newRect(board.get(), x, y, 3, 10);
            b->rotation = 90.0 * bar;
            // An anchor above 1 puts the pivot beyond the end of the bar, so the four quarter
            // turns spread the bars around the pin instead of stacking them on one spot.
            b->anchorY = 1.2;
            b->fill = {0.9, 0.8, 0.2};
        }
        auto pin = e.newImage(board.get(), "assets/demo/gem.png", 14, 14);
        pin->x = x;
        pin->y = y;
        pin->fill = {0.9, 0.8, 0.2};
    }
    const char* labels[] = {"Level 12", "Moves 7/10", "Best 6", "Beginner"};
    for (int i = 0; i < 4; ++i) {
        auto t = e.newText(&e.stage(), {labels[i], 40.0 + 80 * i, 40, "HelveticaNeue-Light", 15});
        t->fill = {1, 1, 1};
    }
}

void BM_DrawBoardFrameSoftware(benchmark::State& state) {
    // Selects SDL's driver without a display, replacing any value already set. It has to come
    // before SDL's video starts, as the driver is chosen then.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Headless h({.resourceDir = VELTIS_BENCH_RESOURCES, .device = {}});
    buildBoard(h.engine());
    // The backend has no picture of the board until a frame has run. No further frame is stepped
    // afterwards, so the timed loop draws this same picture throughout.
    h.advanceFrames(1);
    const DrawList& picture = h.backend().lastPicture();
    sdl::Fonts fonts(VELTIS_BENCH_RESOURCES, [](const std::string&) {});
    const bool isDirect = state.range(0) != 0;
    sdl::Canvas canvas(
        640, 960, fonts, [](const std::string&) {}, isDirect);
    canvas.draw(picture, h.engine().content());  // pictures and texts into their caches
    for (auto _ : state) {
        // The last argument asks for the whole frame even though the picture has not changed since
        // the previous draw; the sliding benchmark leaves it out to measure partial redrawing.
        canvas.draw(picture, h.engine().content(), true);
    }
    state.counters["commands"] = static_cast<double>(picture.commands.size());
    state.SetLabel(isDirect ? "one whole frame, 640x960, software surface written directly"
                            : "one whole frame, 640x960, all through SDL's software renderer");
}
BENCHMARK(BM_DrawBoardFrameSoftware)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A frame of a move: one row of the board slides, the rest stands still, so only that row
// is redrawn.
void BM_DrawBoardFrameOneRowSliding(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Headless h({.resourceDir = VELTIS_BENCH_RESOURCES, .device = {}});
    buildBoard(h.engine());
    h.advanceFrames(1);
    // Two separate copies are needed, since only the second is shifted; switching between them
    // moves the row back and forth.
    DrawList frames[2] = {h.backend().lastPicture(), h.backend().lastPicture()};
    // The first 20 commands are row 1's tiles and gems.
    for (int i = 0; i < 20; ++i) {
        // Ten cells with two commands each make 20. The shift of 9 is less than the 30 of a cell,
        // like a slide caught midway.
        frames[1].commands[static_cast<std::size_t>(i)].transform.tx += 9;
    }
    sdl::Fonts fonts(VELTIS_BENCH_RESOURCES, [](const std::string&) {});
    sdl::Canvas canvas(640, 960, fonts, [](const std::string&) {});
    canvas.draw(frames[0], h.engine().content());
    canvas.draw(frames[1], h.engine().content());
    int n = 0;
    double pixels = 0;
    for (auto _ : state) {
        const sdl::PixelBox b = canvas.draw(frames[++n % 2], h.engine().content());
        // Overwritten on each pass, so the counter shows the area of the last redrawn box.
        pixels = static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    state.counters["redrawnPixels"] = pixels;
    state.SetLabel("only the changed part redrawn");
}
BENCHMARK(BM_DrawBoardFrameOneRowSliding)->Unit(benchmark::kMicrosecond);

// A frame of a board at rest with lit chains: 60 gems change their opacity (the pulse), the
// rest stands still. Times 300 is the drawing's share of 10 s at 30 frames a second.
void BM_DrawBoardFrameGemsPulsing(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Headless h({.resourceDir = VELTIS_BENCH_RESOURCES, .device = {}});
    buildBoard(h.engine());
    h.advanceFrames(1);
    DrawList frames[2] = {h.backend().lastPicture(), h.backend().lastPicture()};
    // Commands 2k and 2k + 1 are cell k's tile and gem.
    for (int k = 0; k < 60; ++k) {
        frames[1].commands[static_cast<std::size_t>(2 * k + 1)].alpha = 0.55;
    }
    sdl::Fonts fonts(VELTIS_BENCH_RESOURCES, [](const std::string&) {});
    sdl::Canvas canvas(640, 960, fonts, [](const std::string&) {});
    canvas.draw(frames[0], h.engine().content());
    canvas.draw(frames[1], h.engine().content());
    int n = 0;
    double pixels = 0;
    for (auto _ : state) {
        const sdl::PixelBox b = canvas.draw(frames[++n % 2], h.engine().content());
        pixels = static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    state.counters["boxPixels"] = pixels;
    state.counters["boxes"] = static_cast<double>(canvas.repaintedBoxes().size());
    state.SetLabel("60 gems pulsing, the rest still");
}
BENCHMARK(BM_DrawBoardFrameGemsPulsing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
