// What the level selection screen and the win flow cost in the progress modules: the unlock
// record is read and parsed at every query, and every win rewrites the whole scoring file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/headless/Headless.h"
#include "game/Game.h"

using namespace veltis;

namespace {

constexpr int kLevelsPerPack = 40;
constexpr int kRecords = 150;

// Four packs of 40 levels, a reference for each level, and 150 solved levels.
struct Install {
    engine::TempDir resources;
    std::unique_ptr<engine::Headless> headless;
    std::unique_ptr<game::Game> game;

    Install() {
        const auto packs = resources.path() / "assets" / "packs";
        std::filesystem::create_directories(packs);
        nlohmann::json reference = nlohmann::json::array();
        nlohmann::json expertReference = nlohmann::json::array();
        for (const auto& entry : game::GameNavigator::CATALOGUE) {
            nlohmann::json levels = nlohmann::json::array();
            // The expert pack's reference lies in a file of its own.
            auto& references =
                entry.packName == std::string(game::GameNavigator::EXPERT_PACK) ? expertReference : reference;
            for (int i = 1; i <= kLevelsPerPack; ++i) {
                const std::string id = std::string(entry.packFile) + std::to_string(i);
                levels.push_back({{"levelID", id}});
                references.push_back({{"levelid", id}, {"moves", 10}, {"elapsedtime", 60000}});
            }
            std::ofstream(packs / entry.packFile) << levels.dump();
        }
        std::ofstream(packs / "scoringref") << reference.dump();
        std::ofstream(packs / "expert_scoringref") << expertReference.dump();
        engine::HeadlessOptions options;
        options.resourceDir = resources.path();
        headless = std::make_unique<engine::Headless>(options);
        game = std::make_unique<game::Game>(headless->engine(), game::GameSettings{"VELTIS-LDB-BENCH01", ""},
                                            [](const std::string&) {});
        game->config.init();
        game->scoring.init();
        game->unlockedLevels.unlockLevelIfNecessary();
        game->navigator.initPackList();
        game->navigator.selectStarterPack();
        for (int i = 0; i < kRecords; ++i) {
            const auto& pack = game->navigator.getPackList()[static_cast<std::size_t>(i / kLevelsPerPack)];
            game->navigator.currentLevelIndex = i % kLevelsPerPack + 1;
            game->scoring.updateLevel(*pack->levels[static_cast<std::size_t>(i % kLevelsPerPack)]->levelID,
                                      12, 40000);
        }
    }
};

// One drawing of the level selection screen: a lock test per level of the pack.
void BM_LevelSelectionLockTests(benchmark::State& state) {
    Install install;
    auto& checker = install.game->unlockedLevels;
    for (auto _ : state) {
        int open = 0;
        for (int i = 1; i <= kLevelsPerPack; ++i) {
            open += checker.thisLevelAlreadyUnlocked(i) ? 1 : 0;
        }
        benchmark::DoNotOptimize(open);
    }
    state.counters["queries"] = kLevelsPerPack;
}
BENCHMARK(BM_LevelSelectionLockTests)->Unit(benchmark::kMicrosecond);

// The pack screens' percentage for every pack.
void BM_PackCompletionRates(benchmark::State& state) {
    Install install;
    for (auto _ : state) {
        int sum = 0;
        for (const auto& pack : install.game->navigator.getPackList()) {
            sum += game::GameNavigator::getPackRateCompletion(*pack, install.game->scoring);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PackCompletionRates)->Unit(benchmark::kMicrosecond);

// One win: the unlock raise, the record update with its atomic rewrite, the points.
void BM_RecordAWin(benchmark::State& state) {
    Install install;
    auto& g = *install.game;
    for (auto _ : state) {
        g.unlockedLevels.unlockNextLevel();
        g.scoring.updateLevel(*g.navigator.currentLevel->levelID, 9, 30000);
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_RecordAWin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
