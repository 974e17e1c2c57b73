#pragma once
// The game on a platform: the SDL backend (a desktop window, or a browser page) with the local
// stand-ins for the platform services, the shared modules, every scene, and the start-up.
// `veltis --play "<pack name>" <level>` starts straight on a level.

#include <functional>
#include <memory>
#include <vector>

#include "engine/sdl/SdlRunner.h"
#include "engine/services/Http.h"
#include "engine/services/Notifications.h"

namespace veltis {

// The platform's HTTP client with its once-a-frame poll (true when an answer ran) and
// whether transfers are in flight.
struct AppHttp {
    std::unique_ptr<engine::Http> client;
    std::function<bool()> poll;
    std::function<bool()> isAwaiting;
};

struct AppPlatform {
    std::function<AppHttp()> http;
    // Runs the setup: the desktop's window loop or the browser page's.
    std::function<int(int, char**, engine::sdl::RunSetup)> run;
    // Reminders whose time passed while the game was closed, for a platform that shows them.
    std::function<void(const std::vector<engine::LocalNotification>&)> missedReminders;
};

int runAppOn(int argc, char** argv, AppPlatform platform);

}  // namespace veltis
