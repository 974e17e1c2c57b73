#pragma once
// Start-up of the desktop game around an Engine: reads the command line (SdlCommandLine.h),
// picks the folders and language, opens the window, builds the engine on it, lets setup
// register scenes and listeners, and runs the loop. With --screenshot the screen is written
// as PNG after the given time and the program exits; SDL's dummy video and audio drivers are
// used then unless SDL_VIDEODRIVER / SDL_AUDIODRIVER name others, so no display is needed.

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/SdlBackend.h"

namespace veltis::engine::sdl {

struct RunSetup {
    std::string title = "Veltis";
    // Folder names of the per-user preference path.
    std::string organisation = "Kaltor", application = "Veltis";
    std::function<ServiceSet(const Directories&)> services;
    std::function<void(Engine&, SdlBackend&)> setup;
    // Runs after the loop, while the engine and backend still exist: what setup built on them goes here.
    std::function<void()> teardown;
    // Usage lines of the switches the program took off the command line itself.
    std::vector<std::string> extraUsage;
};

// The exit code: 0 after a normal exit or --help (the usage on stdout), 1 after a fatal
// error or a failed start, 2 for a command line not understood (with the usage on stderr).
int runWithSdl(int argc, char** argv, RunSetup setup);

}  // namespace veltis::engine::sdl
