#include "game/App.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/FatalError.h"
#include "engine/net/CurlHttp.h"
#include "engine/sdl/SdlCommandLine.h"
#include "engine/sdl/SdlRunner.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/LocalNotifications.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/LevelLaunch.h"
#include "game/Scenes.h"
#include "game/StartUp.h"

namespace veltis {
namespace {

// What the desktop stands in for the platform, kept reachable for the loop's hooks.
struct DesktopServices {
    engine::CurlHttp* http = nullptr;
    engine::LocalGameService* gameService = nullptr;
    engine::LocalNotifications* notifications = nullptr;
};

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    const std::vector<std::string> gameUsage = {game::LEVEL_LAUNCH_USAGE};
    std::optional<game::LevelLaunch> launch;
    if (auto error = game::takeLevelLaunch(args, launch)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        std::fputs(engine::sdl::usageText(argc > 0 ? argv[0] : "veltis", gameUsage).c_str(), stderr);
        return 2;
    }
    // "--scene NAME" starts on that screen after the start-up, for review and screenshots.
    std::optional<std::string> firstScene;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scene") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "--scene needs a scene name\n");
                return 2;
            }
            firstScene = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    }
    std::vector<char*> rest;
    for (auto& a : args)
        rest.push_back(a.data());

    game::GameSettings settings;
    DesktopServices desktop;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::StartUp> startUp;

    engine::sdl::RunSetup run;
    run.extraUsage = gameUsage;
    run.services = [&](const engine::Directories& dirs) {
        engine::sdl::ServiceSet set;
        engine::Files files(dirs);
        engine::JsonStore store(files);
        settings = game::loadGameSettings(store);

        auto http = std::make_unique<engine::CurlHttp>();
        auto notifications = std::make_unique<engine::LocalNotifications>(dirs);
        engine::LocalGameServiceOptions options;
        options.directories = dirs;
        options.achievementsResource = "assets/data/achievements.json";
        options.achievementIds = settings.achievementIds;
        options.font = "HelveticaNeue-Light";
        auto gameService = std::make_unique<engine::LocalGameService>(options);
        desktop = {http.get(), gameService.get(), notifications.get()};

        set.http = std::move(http);
        set.notifications = std::move(notifications);
        set.analytics = std::make_unique<engine::LocalAnalytics>(
            dirs.documents, engine::LocalNotifications::systemUtcSeconds);
        set.gameService = std::move(gameService);
        set.deliver = [&desktop](double) {
            const bool isHttp = desktop.http->poll();
            const bool isService = desktop.gameService->deliver();
            return isHttp || isService;
        };
        // The game service answers on the frame after a call, and calls come from callbacks:
        // only transfers need polling.
        set.isAwaiting = [&desktop] { return desktop.http->pendingCount() > 0; };
        set.pollInput = [&desktop](engine::EventQueue& queue) { desktop.notifications->deliverDue(queue); };
        return set;
    };
    run.setup = [&](engine::Engine& e, engine::sdl::SdlBackend&) {
        try {
            // Before the game's key handler, so its views close on the back key first.
            desktop.gameService->attach(e);
            game = std::make_unique<game::Game>(e, settings);
            game::registerScenes(e, *game);
            startUp = std::make_unique<game::StartUp>(e, *game);
            std::string first = game::StartUp::FIRST_SCENE;
            if (launch) {
                game->sounds.init();
                // The packs are read once the launch picture is on screen.
                e.performWithDelay(game::StartUp::AFTER_FIRST_FRAME_MS, [&game, &launch] {
                    if (auto error = game::selectLevel(*game, *launch)) {
                        stopGame(*error);
                    }
                });
                first = game::PLAY_SCENE;
            } else if (firstScene) {
                if (!e.scenes().isRegistered(*firstScene)) {
                    stopGame("--scene: no scene is named \"" + *firstScene + "\"");
                }
                first = *firstScene;
            }
            startUp->run(first);
        } catch (const FatalError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            e.platform().showFatalError(error.what());
            e.requestExit(1);
        }
    };
    run.teardown = [&] {
        startUp.reset();
        game.reset();
        if (desktop.gameService)
            desktop.gameService->detach();
    };
    try {
        return engine::sdl::runWithSdl(static_cast<int>(rest.size()), rest.data(), run);
    } catch (const FatalError& error) {
        // Broken settings are found before the window opens.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace veltis
