// Time to a proven daily level, for each of the next 3650 days (or argv[1] days), made as the game
// makes it: one solver, slices of DailyLevel::SLICE_NODES positions. Prints the median and slowest
// search time, the slowest single slice, and when the level is ready in the game's loop: at 30
// frames a second the slices fill the time between frames, less the frame's own work (argv[2] ms,
// 5 by default) and the engine's margin of one slice.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/DailyLevel.h"

namespace {

constexpr double kFrameMs = 1000.0 / 30;
constexpr double kMarginMs = 4;  // the engine's IDLE_SLICE_MS

double msSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// When the last slice ends, with the slices packed into the time left between frames.
double readyAfterMs(const std::vector<double>& slices, double frameWorkMs) {
    double now = frameWorkMs;  // the first frame, then its round of slices
    double due = kFrameMs;
    bool first = true;
    for (const double slice : slices) {
        if (!first && now + kMarginMs > due) {
            now = due + frameWorkMs;
            due += kFrameMs;
        }
        first = false;
        now += slice;
    }
    return now;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veltis;
    const int days = argc > 1 ? std::atoi(argv[1]) : 3650;
    const double frameWorkMs = argc > 2 ? std::atof(argv[2]) : 5;
    const std::int64_t first = DailyLevel::dayNumber(static_cast<std::int64_t>(std::time(nullptr)));
    Solver solver(DailyLevel::SOLVER_TABLE_BITS);
    std::vector<double> searchMs;
    std::vector<double> readyMs;
    std::vector<double> slices;
    std::int64_t slowestDay = first;
    double slowestSearch = -1;
    double slowestSlice = 0;
    std::uint64_t mostNodes = 0;
    int failures = 0;
    int mostAttempts = 0;
    for (std::int64_t day = first; day < first + days; ++day) {
        slices.clear();
        LevelGenerator generator(DailyLevel::planFor(day), DailyLevel::seedFor(day),
                                 DailyLevel::generatorOptions(), solver);
        bool done = false;
        while (!done) {
            const auto began = std::chrono::steady_clock::now();
            done = generator.resume(DailyLevel::SLICE_NODES);
            slices.push_back(msSince(began));
        }
        double total = 0;
        for (const double slice : slices) {
            total += slice;
            slowestSlice = std::max(slowestSlice, slice);
        }
        if (!generator.result() || !generator.result()->optimal) {
            ++failures;
            std::printf("no proven level for %s\n", DailyLevel::dateText(day).c_str());
        }
        if (total > slowestSearch) {
            slowestSearch = total;
            slowestDay = day;
        }
        mostAttempts = std::max(mostAttempts, generator.attempts());
        mostNodes = std::max(mostNodes, generator.nodes());
        searchMs.push_back(total);
        readyMs.push_back(readyAfterMs(slices, frameWorkMs));
    }
    std::sort(searchMs.begin(), searchMs.end());
    std::sort(readyMs.begin(), readyMs.end());
    auto at = [](const std::vector<double>& sorted, double share) {
        return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    };
    std::printf("daily levels from %s, %d days, slices of %llu positions\n",
                DailyLevel::dateText(first).c_str(), days,
                static_cast<unsigned long long>(DailyLevel::SLICE_NODES));
    std::printf("search time to a proven level: median %.1f ms, 99%% %.1f ms, slowest %.1f ms (%s)\n",
                at(searchMs, 0.5), at(searchMs, 0.99), searchMs.back(),
                DailyLevel::dateText(slowestDay).c_str());
    std::printf(
        "ready in the game's loop (30 fps, %.0f ms per frame): median %.1f ms, 99%% %.1f ms, slowest %.1f "
        "ms\n",
        frameWorkMs, at(readyMs, 0.5), at(readyMs, 0.99), readyMs.back());
    std::printf(
        "slowest slice %.2f ms; most positions %llu, most attempts %d, days without a proven level %d\n",
        slowestSlice, static_cast<unsigned long long>(mostNodes), mostAttempts, failures);
    return failures == 0 ? 0 : 1;
}
