// Saves progress through the real store in a loop and says so on stdout after each save has
// returned, for the kill test to stop at a random moment. Arguments: the documents folder and
// the first step. Step k wins level k (of the four packs in turn) in fewer moves than any
// earlier round, opens the level after it, and sets the sound on when k is even.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/Game.h"

using namespace veltis;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOCUMENTS FIRST_STEP\n", argv[0]);
        return 2;
    }
    const std::filesystem::path documents = argv[1];
    long step = std::strtol(argv[2], nullptr, 10);
    engine::HeadlessBackend backend(engine::DeviceInfo{});
    engine::EngineConfig config;
    config.directories = engine::Directories{VELTIS_ASSETS_DIR "/..", documents, documents / "caches"};
    engine::Engine engine(backend, std::move(config));
    game::Game g(engine, game::GameSettings{"VELTIS-LDB-KILL0001", "http://127.0.0.1:9/"});
    g.config.init();
    g.navigator.initPackList();
    g.scoring.init();
    g.unlockedLevels.unlockLevelIfNecessary();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;; ++step) {
        std::size_t left = static_cast<std::size_t>(step);
        for (const auto& pack : g.navigator.getPackList()) {
            if (left < pack->levels.size()) {
                g.navigator.currentPack = pack;
                g.navigator.currentLevel = pack->levels[left];
                g.navigator.currentLevelIndex = static_cast<int>(left) + 1;
                break;
            }
            left -= pack->levels.size();
        }
        if (!g.navigator.currentLevel) {
            return 0;  // every level of every pack done: the driver starts over
        }
        g.scoring.updateLevel(*g.navigator.currentLevel->levelID, 50, 10000);
        std::printf("scoring %ld\n", step);
        std::fflush(stdout);
        g.unlockedLevels.unlockNextLevel();
        std::printf("unlock %ld\n", step);
        std::fflush(stdout);
        g.config.gameConfig.isSoundOn = step % 2 == 0;
        g.config.saveConfig();
        std::printf("config %ld\n", step);
        std::fflush(stdout);
        g.navigator.currentLevel.reset();
    }
}
