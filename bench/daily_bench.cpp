// Time to a proven daily level, for each of the next 3650 days: slowest, median and the
// distribution. Each level is made as the game makes it, on one solver, in one call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/DailyLevel.h"

int main(int argc, char** argv) {
    using namespace veltis;
    const int days = argc > 1 ? std::atoi(argv[1]) : 3650;
    const std::int64_t first = DailyLevel::dayNumber(static_cast<std::int64_t>(std::time(nullptr)));
    Solver solver(DailyLevel::SOLVER_TABLE_BITS);
    std::vector<double> ms;
    std::int64_t slowestDay = first;
    int failures = 0;
    int mostAttempts = 0;
    for (std::int64_t day = first; day < first + days; ++day) {
        const auto began = std::chrono::steady_clock::now();
        LevelGenerator generator(DailyLevel::planFor(day), DailyLevel::seedFor(day),
                                 DailyLevel::generatorOptions(), solver);
        while (!generator.resume(1u << 30)) {
        }
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        if (!generator.result() || !generator.result()->optimal) {
            ++failures;
            std::printf("no proven level for %s\n", DailyLevel::dateText(day).c_str());
        }
        if (ms.empty() || took > *std::max_element(ms.begin(), ms.end())) {
            slowestDay = day;
        }
        mostAttempts = std::max(mostAttempts, generator.attempts());
        ms.push_back(took);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double share) { return sorted[static_cast<std::size_t>(share * (sorted.size() - 1))]; };
    std::printf("daily levels from %s, %d days\n", DailyLevel::dateText(first).c_str(), days);
    std::printf("time to a proven level: median %.1f ms, 90%% %.1f ms, 99%% %.1f ms, slowest %.1f ms (%s)\n",
                at(0.5), at(0.9), at(0.99), sorted.back(), DailyLevel::dateText(slowestDay).c_str());
    std::printf("most attempts %d, days without a proven level %d\n", mostAttempts, failures);
    return failures == 0 ? 0 : 1;
}
