/*
 * Takes the program from its arguments to an exit code. Help and command line errors return before
 * any folder is made or window opened; then come the folders, the backend, the engine on top of
 * it, the caller's setup, and the loop. A screenshot run goes the same way, but queues a delayed
 * call that saves the picture and asks the engine to exit.
 */
#include "engine/sdl/SdlRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "engine/sdl/SdlCommandLine.h"

namespace veltis::engine::sdl {

namespace {

std::filesystem::path preferencePath(const std::string& organisation, const std::string& application) {
    char* p = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (p == nullptr) {
        // SDL may find no place for preferences, in which case a folder under the working
        // directory serves instead.
        return std::filesystem::current_path() / "userdata";
    }
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

std::vector<std::filesystem::path> resourceCandidates() {
    std::vector<std::filesystem::path> out{std::filesystem::current_path()};
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path b(base);
        SDL_free(base);
        // The first parent_path() only drops that separator: "/opt/game/" becomes "/opt/game", and
        // the next one gives "/opt".
        b = b.parent_path();  // SDL ends it with a separator
        out.push_back(b);
        out.push_back(b.parent_path());
    }
    return out;
}

}  // namespace

int runWithSdl(int argc, char** argv, RunSetup run) {
    // min() skips the program name, yet yields an empty list when argc is 0.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const CommandLine cl = parseCommandLine(args);
    const std::string usage = usageText(argc > 0 ? argv[0] : "veltis", run.extraUsage);
    if (cl.isHelp) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (!cl.errors.empty()) {
        for (const auto& e : cl.errors) {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    if (cl.screenshot) {
        // A picture needs neither a display nor a sound card.
        if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        if (SDL_getenv("SDL_AUDIODRIVER") == nullptr) {
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
    }
    const Folders folders = chooseFolders(cl, processEnv, preferencePath(run.organisation, run.application),
                                          resourceCandidates());
    // A folder that already exists is no error. The resources folder is only read from, so it is
    // not created.
    for (const auto& dir : {folders.documents, folders.caches}) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "cannot make the folder %s: %s\n", dir.string().c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    SdlBackendOptions options;
    options.title = run.title;
    options.directories = Directories{folders.resources, folders.documents, folders.caches};
    options.language = chooseLanguage(cl, processEnv, preferredSystemLanguage());
    options.windowSize = cl.windowSize;
    SdlBackend backend(options, run.services ? run.services(options.directories) : ServiceSet{});
    if (!backend.isReady()) {
        std::fprintf(stderr, "%s\n", backend.error().c_str());
        return 1;
    }
    EngineConfig config;
    config.directories = options.directories;
    config.randomSeed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Declared after the backend it refers to, so it is destroyed first.
    Engine engine(backend, config);
    backend.setExitHandler([&engine] { engine.requestExit(0); });
    if (run.setup) {
        run.setup(engine, backend);
    }
    if (cl.screenshot) {
        const std::filesystem::path file = *cl.screenshot;
        // The path is captured by value because the call runs after this block has ended; engine
        // and backend outlive the loop.
        engine.performWithDelay(cl.screenshotAfterMs, [&engine, &backend, file] {
            std::string error;
            const bool ok = backend.saveScreenshot(file, &error);
            if (!ok) {
                std::fprintf(stderr, "%s\n", error.c_str());
            }
            engine.requestExit(ok ? 0 : 1);
        });
    }
    const int code = engine.run();
    // The failed starts above return before setup has run, so they have nothing to tear down.
    if (run.teardown) {
        run.teardown();
    }
    return code;
}

}  // namespace veltis::engine::sdl
