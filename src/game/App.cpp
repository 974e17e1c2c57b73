#include "game/App.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FatalError.h"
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

// What stands in for the platform, kept reachable for the loop's hooks.
struct DesktopServices {
    AppHttp http;
    engine::LocalGameService* gameService = nullptr;
    engine::LocalNotifications* notifications = nullptr;
};

// Runs action once the launch picture has been drawn, on a later frame. The browser's packs
// arrive after that picture and its loop holds there until the tap, which waits for them; a
// timer set before the first frame could come due with that frame on a slow start.
void afterFirstDraw(engine::Engine& e, std::function<void()> action) {
    auto id = std::make_shared<engine::ListenerId>();
    *id = e.addFrameListener([&e, id, action = std::move(action)](const engine::FrameEvent&) {
        if (e.drawCount() == 0) {
            return;
        }
        e.removeFrameListener(*id);
        e.performWithDelay(game::StartUp::AFTER_FIRST_FRAME_MS, action);
    });
}

}  // namespace

int runAppOn(int argc, char** argv, AppPlatform platform) {
    std::vector<std::string> args(argv, argv + argc);
    const std::vector<std::string> gameUsage = {game::LEVEL_LAUNCH_USAGE, game::SCENE_LAUNCH_USAGE};
    std::optional<game::LevelLaunch> launch;
    // "--scene NAME" starts on that screen after the start-up, for review and screenshots.
    std::optional<std::string> firstScene;
    auto error = game::takeLevelLaunch(args, launch);
    if (!error) {
        error = game::takeSceneLaunch(args, firstScene);
    }
    if (error) {
        std::fprintf(stderr, "%s\n", error->c_str());
        std::fputs(engine::sdl::usageText(argc > 0 ? argv[0] : "veltis", gameUsage).c_str(), stderr);
        return 2;
    }
    std::vector<char*> rest;
    for (auto& a : args)
        rest.push_back(a.data());

    // Shared by the setup's steps, which a browser page runs after this returns.
    struct AppState {
        AppPlatform platform;
        std::optional<game::LevelLaunch> launch;
        std::optional<std::string> firstScene;
        game::GameSettings settings;
        DesktopServices desktop;
        std::unique_ptr<game::Game> game;
        std::unique_ptr<game::StartUp> startUp;
    };
    auto state = std::make_shared<AppState>();
    state->platform = std::move(platform);
    state->launch = launch;
    state->firstScene = firstScene;

    engine::sdl::RunSetup run;
    run.extraUsage = gameUsage;
    run.services = [state](const engine::Directories& dirs) {
        AppPlatform& platform = state->platform;
        game::GameSettings& settings = state->settings;
        DesktopServices& desktop = state->desktop;
        engine::sdl::ServiceSet set;
        engine::Files files(dirs);
        engine::JsonStore store(files);
        settings = game::loadGameSettings(store);

        AppHttp http = platform.http();
        auto notifications = std::make_unique<engine::LocalNotifications>(dirs);
        if (platform.missedReminders) {
            platform.missedReminders(notifications->missed());
        }
        engine::LocalGameServiceOptions options;
        options.directories = dirs;
        options.achievementsResource = "assets/data/achievements.json";
        options.achievementIds = settings.achievementIds;
        options.font = "HelveticaNeue-Light";
        auto gameService = std::make_unique<engine::LocalGameService>(options);
        set.http = std::move(http.client);
        desktop = {std::move(http), gameService.get(), notifications.get()};

        set.notifications = std::move(notifications);
        set.analytics = std::make_unique<engine::LocalAnalytics>(
            dirs.documents, engine::LocalNotifications::systemUtcSeconds);
        set.gameService = std::move(gameService);
        set.deliver = [&desktop](double) {
            const bool isHttp = desktop.http.poll();
            const bool isService = desktop.gameService->deliver();
            return isHttp || isService;
        };
        // The game service answers on the frame after a call, and calls come from callbacks:
        // only transfers need polling.
        set.isAwaiting = [&desktop] { return desktop.http.isAwaiting(); };
        set.pollInput = [&desktop](engine::EventQueue& queue) { desktop.notifications->deliverDue(queue); };
        return set;
    };
    run.setup = [state](engine::Engine& e, engine::sdl::SdlBackend&) {
        const std::optional<game::LevelLaunch>& launch = state->launch;
        const std::optional<std::string>& firstScene = state->firstScene;
        game::GameSettings& settings = state->settings;
        DesktopServices& desktop = state->desktop;
        std::unique_ptr<game::Game>& game = state->game;
        std::unique_ptr<game::StartUp>& startUp = state->startUp;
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
                afterFirstDraw(e, [&game, &launch] {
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
                // The screen shows what it shows in play: the packs are read as the splash
                // reads them, once the launch picture is on screen.
                if (first != "splash") {
                    afterFirstDraw(e, [&game] { game::prepareSceneLaunch(*game); });
                }
            }
            startUp->run(first);
        } catch (const FatalError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            e.platform().showFatalError(error.what());
            e.requestExit(1);
        }
    };
    run.teardown = [state] {
        DesktopServices& desktop = state->desktop;
        std::unique_ptr<game::Game>& game = state->game;
        std::unique_ptr<game::StartUp>& startUp = state->startUp;
        startUp.reset();
        game.reset();
        if (desktop.gameService)
            desktop.gameService->detach();
    };
    try {
        return state->platform.run(static_cast<int>(rest.size()), rest.data(), std::move(run));
    } catch (const FatalError& error) {
        // Broken settings are found before the window opens.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace veltis
