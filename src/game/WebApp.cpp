/*
 * Starts the shared application with a platform made for the browser, giving it fetch-based HTTP,
 * the page's loop as its runner and notices for missed reminders.
 */
#include "game/WebApp.h"

#include <memory>

#include "engine/web/FetchHttp.h"
#include "engine/web/WebRunner.h"
#include "game/App.h"

namespace veltis {

void runWebApp() {
    AppPlatform platform;
    platform.http = [] {
        auto fetch = std::make_unique<engine::web::FetchHttp>();
        // Both lambdas use this raw pointer, which stays good after the move because only
        // ownership changes hands, not the object's address.
        auto* f = fetch.get();
        return AppHttp{std::move(fetch), [f] { return f->poll(); }, [f] { return f->pendingCount() > 0; }};
    };
    platform.run = [](int, char**, engine::sdl::RunSetup setup) {
        engine::web::runInBrowser(std::move(setup));
        return 0;
    };
    platform.missedReminders = [](const std::vector<engine::LocalNotification>& missed) {
        for (const auto& n : missed) {
            engine::web::showNotice(n.alert);
        }
    };
    std::vector<std::string> args{"veltis"};
    for (auto& a : engine::web::pageArguments()) {
        args.push_back(std::move(a));
    }
    // args must be complete by now: another push_back could reallocate it and leave these pointers
    // dangling.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    runAppOn(static_cast<int>(argv.size()) - 1, argv.data(), std::move(platform));
}

}  // namespace veltis
