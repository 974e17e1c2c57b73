// Wins levels and syncs the progress with a real back-end in a loop, saying on stdout when each
// win is saved and each sync has ended, for the kill test to stop at a random moment.
// Arguments: the documents folder, the back-end's address, application id, REST key and the
// first step. Step k wins level k % n of the n levels of the packs in turn, in fewer moves each round.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/net/CurlHttp.h"
#include "game/Game.h"
#include "game/services/ProgressSync.h"

using namespace veltis;

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DOCUMENTS BASE_URL APP_ID REST_KEY FIRST_STEP\n", argv[0]);
        return 2;
    }
    const std::filesystem::path documents = argv[1];
    long step = std::strtol(argv[5], nullptr, 10);
    engine::HeadlessBackend backend(engine::DeviceInfo{});
    engine::EngineConfig config;
    config.directories = engine::Directories{VELTIS_ASSETS_DIR "/..", documents, documents / "caches"};
    engine::Engine engine(backend, std::move(config));
    game::Game g(engine, game::GameSettings{"VELTIS-LDB-KILL0001", "http://127.0.0.1:9/"},
                 [](const std::string&) {});
    g.navigator.initPackList();
    g.scoring.init();
    engine::CurlHttp http;
    game::ProgressSync sync(
        http, engine.timers(), engine.files(), g.savedFiles, game::ParseSettings{argv[2], argv[3], argv[4]},
        [] { return static_cast<std::int64_t>(std::time(nullptr)); },
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    sync.onMerged = [&g] { g.scoring.reloadRecords(); };
    std::optional<bool> ended;
    sync.onSyncEnd = [&ended](bool saved) { ended = saved; };
    std::printf("ready\n");
    std::fflush(stdout);
    std::size_t total = 0;
    for (const auto& pack : g.navigator.getPackList()) {
        total += pack->levels.size();
    }
    for (;; ++step) {
        std::size_t left = static_cast<std::size_t>(step) % total;
        for (const auto& pack : g.navigator.getPackList()) {
            if (left < pack->levels.size()) {
                g.navigator.currentPack = pack;
                g.navigator.currentLevel = pack->levels[left];
                g.navigator.currentLevelIndex = static_cast<int>(left) + 1;
                break;
            }
            left -= pack->levels.size();
        }
        const int moves = 100 - static_cast<int>(static_cast<std::size_t>(step) / total);
        g.scoring.updateLevel(*g.navigator.currentLevel->levelID, moves, 10000);
        std::printf("won %ld\n", step);
        std::fflush(stdout);
        ended.reset();
        sync.syncNow();
        while (!ended) {
            http.waitForActivity(5);
            http.poll();
        }
        std::printf(*ended ? "synced %ld\n" : "failed %ld\n", step);
        std::fflush(stdout);
    }
}
