#include "engine/web/WebRunner.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/display/DrawList.h"
#include "engine/sdl/SdlBackend.h"

namespace veltis::engine::web {

namespace {

constexpr const char* kSaveRoot = "/veltis";

struct PageRun {
    sdl::RunSetup setup;
    std::unique_ptr<sdl::SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    bool isTapped = false;
    std::string lastScene, lastOverlay;
};

// clang-format off
EM_JS(void, pageMountSaves, (const char* root, PageRun* run), {
    veltisPage.mountSaves(UTF8ToString(root), run);
});
EM_JS(char*, pageLanguage, (), {
    return allocateUTF8(veltisPage.language());
});
EM_JS(char*, pageArgumentList, (), {
    return allocateUTF8(new URLSearchParams(location.search).getAll('arg').join('\n'));
});
EM_JS(void, pageCanvasSize, (int* width, int* height), {
    var r = veltisPage.canvasPixels();
    HEAP32[width >> 2] = r[0];
    HEAP32[height >> 2] = r[1];
});
EM_JS(void, pageFirstFrame, (PageRun* run), {
    veltisPage.firstFrame(run);
});
EM_JS(void, pageScene, (const char* scene, const char* overlay), {
    veltisPage.scene(UTF8ToString(scene), UTF8ToString(overlay));
});
EM_JS(void, pageClosed, (int code, const char* message), {
    veltisPage.closed(code, UTF8ToString(message));
});
EM_JS(void, pageNotice, (const char* text), {
    veltisPage.notice(UTF8ToString(text));
});
// clang-format on

void stop(PageRun* run, int code, const std::string& message) {
    emscripten_cancel_main_loop();
    if (run->setup.teardown) {
        run->setup.teardown();
    }
    run->engine.reset();
    run->backend.reset();
    pageClosed(code, message.c_str());
    delete run;
}

void tick(void* arg) {
    auto* run = static_cast<PageRun*>(arg);
    Engine& engine = *run->engine;
    if (!run->isTapped && engine.drawCount() > 0) {
        return;  // the launch picture waits for the tap
    }
    const std::optional<int> code = engine.step();
    if (!run->isTapped && engine.drawCount() > 0) {
        pageFirstFrame(run);
    }
    const auto& scenes = engine.scenes();
    if (scenes.currentSceneName() != run->lastScene || scenes.overlayName() != run->lastOverlay) {
        run->lastScene = scenes.currentSceneName();
        run->lastOverlay = scenes.overlayName();
        pageScene(run->lastScene.c_str(), run->lastOverlay.c_str());
    }
    if (code) {
        stop(run, *code, "");
    }
}

void start(PageRun* run) {
    const std::filesystem::path root(kSaveRoot);
    const Directories dirs{"/", root / "documents", root / "caches"};
    for (const auto& dir : {dirs.documents, dirs.caches}) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }
    sdl::SdlBackendOptions options;
    // SDL's software renderer: the picture is the desktop's, drawn by the same painter.
    options.isSoftwareRenderer = true;
    options.title = run->setup.title;
    options.directories = dirs;
    char* language = pageLanguage();
    options.language = language;
    std::free(language);
    int w = 0, h = 0;
    pageCanvasSize(&w, &h);
    options.windowSize = std::make_pair(std::max(w, 1), std::max(h, 1));
    options.isResizableWindow = false;
    options.isHighDpiWindow = false;
    options.devicePixels = portraitScreenFor(w, h);
    options.showFatal = [](const std::string& message) { pageClosed(1, message.c_str()); };
    run->backend = std::make_unique<sdl::SdlBackend>(
        options, run->setup.services ? run->setup.services(dirs) : sdl::ServiceSet{});
    if (!run->backend->isReady()) {
        pageClosed(1, run->backend->error().c_str());
        return;
    }
    EngineConfig config;
    config.directories = dirs;
    config.randomSeed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    run->engine = std::make_unique<Engine>(*run->backend, config);
    run->backend->setExitHandler([run] { run->engine->requestExit(0); });
    if (run->setup.setup) {
        run->setup.setup(*run->engine, *run->backend);
    }
    emscripten_set_main_loop_arg(
        tick, run, static_cast<int>(run->engine->frameMs() > 0 ? 1000 / run->engine->frameMs() : 30), 0);
}

void pushKey(PageRun* run, const char* key) {
    if (run->backend) {
        sdl::PlatformEvent event;
        event.key = key;
        for (const auto kind : {sdl::PlatformEvent::Kind::KeyDown, sdl::PlatformEvent::Kind::KeyUp}) {
            event.kind = kind;
            run->backend->pushPlatformEvent(event);
        }
    }
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + "\"";
}

// What is drawn, as the painter gets it: kind, picture file or text, centre and size in content units.
std::string describe(const DrawList& list) {
    std::string out;
    for (const auto& c : list.commands) {
        const char* kind = c.kind == DrawKind::Image  ? "image"
                           : c.kind == DrawKind::Text ? "text"
                           : c.kind == DrawKind::Rect ? "rect"
                                                      : nullptr;
        if (kind == nullptr || c.alpha <= 0 || c.box.isEmpty) {
            continue;
        }
        const Point a = c.transform.apply({c.box.xMin, c.box.yMin});
        const Point b = c.transform.apply({c.box.xMax, c.box.yMax});
        char box[160];
        std::snprintf(box, sizeof box, ",\"x\":%.2f,\"y\":%.2f,\"w\":%.2f,\"h\":%.2f}", (a.x + b.x) / 2,
                      (a.y + b.y) / 2, std::abs(b.x - a.x), std::abs(b.y - a.y));
        out += out.empty() ? "" : ",";
        out += std::string("{\"kind\":\"") + kind +
               "\",\"name\":" + jsonText(c.kind == DrawKind::Image ? c.path : c.text) + box;
    }
    return out;
}

char* copyOut(const std::string& s) {
    char* copy = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

}  // namespace

std::pair<int, int> portraitScreenFor(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {640, 960};
    }
    if (width * 3 <= height * 2) {
        return {width, height};
    }
    return {height * 2 / 3, height};
}

std::vector<std::string> pageArguments() {
    char* list = pageArgumentList();
    std::vector<std::string> out;
    std::string all(list);
    std::free(list);
    std::size_t from = 0;
    while (!all.empty() && from <= all.size()) {
        const std::size_t end = std::min(all.find('\n', from), all.size());
        out.push_back(all.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

void showNotice(const std::string& text) {
    pageNotice(text.c_str());
}

// clang-format off
// The browser answers later: each question asks again and gives the last answer (-1: none yet).
EM_JS(int, pageStoragePersisted, (), {
    if (!navigator.storage || !navigator.storage.persisted) return -1;
    navigator.storage.persisted().then(function(p) { Module.veltisStoragePersisted = p ? 1 : 0; });
    return Module.veltisStoragePersisted === undefined ? -1 : Module.veltisStoragePersisted;
});
// clang-format on

void runInBrowser(sdl::RunSetup setup) {
    // Whether the page's storage is persistent, asked of the browser from the first frame on.
    setup.setup = [inner = std::move(setup.setup)](Engine& engine, sdl::SdlBackend& backend) {
        backend.platform().setStorageQuestion([]() -> std::optional<bool> {
            const int answer = pageStoragePersisted();
            return answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
        });
        (void)backend.platform().isStoragePersistent();
        if (inner) {
            inner(engine, backend);
        }
    };
    auto* run = new PageRun;
    run->setup = std::move(setup);
    pageMountSaves(kSaveRoot, run);  // calls veltis_web_saves_loaded when IndexedDB answered
}

}  // namespace veltis::engine::web

using veltis::engine::web::PageRun;

// Called by the page's script.
extern "C" {
EMSCRIPTEN_KEEPALIVE void veltis_web_saves_loaded(PageRun* run) {
    try {
        veltis::engine::web::start(run);
    } catch (const std::exception& e) {
        // Broken settings are found before the first frame.
        std::fprintf(stderr, "%s\n", e.what());
        veltis::engine::web::pageClosed(1, e.what());
    }
}
EMSCRIPTEN_KEEPALIVE void veltis_web_tapped(PageRun* run) {
    run->isTapped = true;
}
// The canvas's new size in pixels (the page was resized or turned, or its zoom changed).
EMSCRIPTEN_KEEPALIVE void veltis_web_resize(PageRun* run, int width, int height) {
    if (run->backend && width > 0 && height > 0) {
        run->backend->setWindowSize(width, height);
    }
}
EMSCRIPTEN_KEEPALIVE void veltis_web_back(PageRun* run) {
    veltis::engine::web::pushKey(run, "Escape");
}
EMSCRIPTEN_KEEPALIVE void veltis_web_visible(PageRun* run, int isVisible) {
    if (run->backend) {
        using Kind = veltis::engine::sdl::PlatformEvent::Kind;
        veltis::engine::sdl::PlatformEvent event;
        event.kind = isVisible ? Kind::Restore : Kind::Minimise;
        run->backend->pushPlatformEvent(event);
    }
}
// What is on screen, for the page's tests and benchmarks to find what to touch, as JSON:
// {"scene", "overlay", "alert": bool, "drawn": [the scene's commands], "panel": [the alert's]}.
EMSCRIPTEN_KEEPALIVE char* veltis_web_shown(PageRun* run) {
    using namespace veltis::engine;
    std::string out = "null";
    if (run->engine) {
        DrawList scene, panel;
        buildDrawList(run->engine->stage(), run->engine->backgroundColor(), scene);
        run->backend->alerts().build(panel);
        out = "{\"scene\":" + web::jsonText(run->engine->scenes().currentSceneName()) +
              ",\"overlay\":" + web::jsonText(run->engine->scenes().overlayName()) +
              ",\"alert\":" + (run->backend->alerts().isShowing() ? "true" : "false") + ",\"drawn\":[" +
              web::describe(scene) + "],\"panel\":[" + web::describe(panel) + "]}";
    }
    return web::copyOut(out);
}
// The letterbox of the content area in the canvas's pixels: x, y, scale.
EMSCRIPTEN_KEEPALIVE char* veltis_web_letterbox(PageRun* run) {
    char buffer[128] = "null";
    if (run->backend) {
        const auto box = run->backend->letterbox();
        std::snprintf(buffer, sizeof buffer, "{\"x\":%.3f,\"y\":%.3f,\"scale\":%.5f}", box.offsetX,
                      box.offsetY, box.scale);
    }
    return veltis::engine::web::copyOut(buffer);
}
}
