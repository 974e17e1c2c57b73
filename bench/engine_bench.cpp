// One frame of the engine loop on a busy screen: 500 display objects, 200 transitions.
#include <benchmark/benchmark.h>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

// 10 groups of 50: rectangles, pictures and texts, like a board with its heads-up display.
std::vector<DisplayObjectPtr> buildTree(Engine& e) {
    std::vector<DisplayObjectPtr> all;
    for (int g = 0; g < 10; ++g) {
        auto group = e.newGroup(&e.stage());
        group->x = 16.0 * g;
        // 49 children and the group itself make 50 objects, so ten passes give the 500. The group
        // is stored after its children, at indices 49, 99 and so on, so the first 200 entries are
        // four whole groups.
        for (int i = 0; i < 49; ++i) {
            const double x = 10 + 6.0 * i, y = 40 + 40.0 * g;
            DisplayObjectPtr o;
            switch (i % 3) {
                case 0:
                    o = e.newRect(group.get(), x, y, 30, 30);
                    break;
                case 1:
                    o = e.newImage(group.get(), "assets/tiles/pins/pin.png", 20, 20);
                    break;
                default:
                    o = e.newText(group.get(), {"12", x, y, "HelveticaNeue-Light", 15});
                    break;
            }
            // newImage takes a size but no position, so pictures get their place only here; for
            // the other two kinds this repeats the values already passed.
            o->x = x;
            o->y = y;
            all.push_back(o);
        }
        all.push_back(group);
    }
    return all;
}

void startTransitions(Engine& e, const std::vector<DisplayObjectPtr>& objects, int count) {
    for (int i = 0; i < count; ++i) {
        TransitionParams p;
        p.time = 1e9;  // never ends within the benchmark
        // The target is relative to the object's present x: entry 199 is the fourth group, at 48,
        // and it heads for 148. The index is unchecked, so count must not exceed the number of
        // objects.
        p.x = objects[static_cast<std::size_t>(i)]->x + 100;
        p.alpha = 0.5;
        p.easing = i % 2 ? easing::outBack : easing::inOutQuad;
        e.to(objects[static_cast<std::size_t>(i)], p);
    }
}

void BM_FrameWith200Transitions(benchmark::State& state) {
    Headless h;
    auto objects = buildTree(h.engine());
    startTransitions(h.engine(), objects, 200);
    // Two untimed frames come first, so work that only the opening frames do stays out of the
    // figure.
    h.advanceFrames(2);
    for (auto _ : state) {
        h.advanceFrames(1);
    }
    state.counters["objects"] = static_cast<double>(objects.size());
    state.counters["transitions"] = static_cast<double>(h.engine().transitions().count());
    state.SetLabel("Time is one frame step in microseconds");
}
BENCHMARK(BM_FrameWith200Transitions)->Unit(benchmark::kMicrosecond);

void BM_StillFrame(benchmark::State& state) {
    Headless h;
    auto objects = buildTree(h.engine());
    // The tree is the same but has no transitions, so the gap between the two benchmarks is what
    // the 200 transitions cost.
    h.advanceFrames(2);
    for (auto _ : state) {
        h.advanceFrames(1);
    }
    state.SetLabel("Time is one frame step in microseconds");
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
