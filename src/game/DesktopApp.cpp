/*
 * Runs the shared start-up with a libcurl client and the SDL window loop.
 */
#include "game/DesktopApp.h"

#include <memory>

#include "engine/net/CurlHttp.h"
#include "game/App.h"

namespace veltis {

int runApp(int argc, char** argv) {
    AppPlatform platform;
    platform.http = [] {
        auto curl = std::make_unique<engine::CurlHttp>();
        // Taken before the move empties curl; the client must outlive both lambdas.
        auto* c = curl.get();
        return AppHttp{std::move(curl), [c] { return c->poll(); }, [c] { return c->pendingCount() > 0; }};
    };
    platform.run = engine::sdl::runWithSdl;
    return runAppOn(argc, argv, std::move(platform));
}

}  // namespace veltis
