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
EM_JS(double, pageDevicePixelRatio, (), {
    return window.devicePixelRatio || 1;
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
EM_JS(void, pageLoopReady, (PageRun* run), {
    veltisPage.loopReady(run);
});
// The box (x, y, w, h) of a width x height picture of RGBA bytes onto the canvas.
EM_JS(void, pagePutPixels, (const void* data, int width, int height, int x, int y, int w, int h), {
    var ctx = Module.veltisCanvas2d || (Module.veltisCanvas2d = Module.canvas.getContext('2d'));
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, data, width * height * 4), width, height);
    ctx.putImageData(image, 0, 0, x, y, w, h);
});
EM_JS(int, pageIsCanvasTexture, (), {
    return veltisPage.isCanvasTexture(function() { return HEAPU8; }) ? 1 : 0;
});
// The box (x, y, w, h) of the surface (ARGB words, pitch a row) into the canvas's texture.
EM_JS(void, pagePutSurface, (const void* data, int pitch, int width, int height, int x, int y, int w, int h), {
    veltisPage.putPixels(data, pitch, width, height, x, y, w, h);
});
EM_JS(void, pageShowSurface, (), {
    veltisPage.showPixels();
});
EM_JS(void, pageNotice, (const char* text), {
    veltisPage.notice(UTF8ToString(text));
});
// clang-format on

// Only the redrawn parts travel to the canvas, near ones joined: a lit board's gems are far
// apart, and the box around them all would be most of the board. Into a WebGL texture they go as
// the surface holds them; putImageData needs them as RGBA bytes, in a mirror of the surface.
void pushToCanvas(const sdl::PixelTarget& surface, const std::vector<sdl::PixelBox>& parts) {
    static const bool isTexture = pageIsCanvasTexture() != 0;
    static std::vector<std::uint32_t> rgba;
    static int width = 0, height = 0;
    if (!isTexture && (width != surface.width || height != surface.height)) {
        rgba.assign(static_cast<std::size_t>(surface.width) * surface.height, 0xFF000000u);
    }
    width = surface.width;
    height = surface.height;
    // Each upload has a cost of its own of some thousands of pixels': near parts go up as one.
    constexpr long kJoinedWastePixels = 8192;
    bool isAny = false;
    for (const sdl::PixelBox& part : sdl::joinNearBoxes(parts, kJoinedWastePixels)) {
        const int x0 = std::max(part.x0, 0), y0 = std::max(part.y0, 0);
        const int x1 = std::min(part.x1, width), y1 = std::min(part.y1, height);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        isAny = true;
        if (isTexture) {
            pagePutSurface(surface.pixels, surface.pitch, width, height, x0, y0, x1 - x0, y1 - y0);
            continue;
        }
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* in = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
            std::uint32_t* out = rgba.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t v = in[x];
                out[x] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
            }
        }
        pagePutPixels(rgba.data(), width, height, x0, y0, x1 - x0, y1 - y0);
    }
    if (isTexture && isAny) {
        pageShowSurface();
    }
}

// Taps a finger can hit: a tap target smaller than 44 CSS pixels takes the taps near it.
void fitTapSize(PageRun* run) {
    const double scale = run->backend->letterbox().scale;
    if (scale > 0) {
        run->engine->input().setMinimumTapSize(44 * pageDevicePixelRatio() / scale);
    }
}

void stop(PageRun* run, int code, const std::string& message) {
    if (run->setup.teardown) {
        run->setup.teardown();
    }
    run->engine.reset();
    run->backend.reset();
    pageClosed(code, message.c_str());
    delete run;
}

// One turn of the loop; the ms until the next is wanted, or -1 when none is until the page
// calls again (the launch picture waiting for its tap, or the game has ended).
double tick(PageRun* run) {
    Engine& engine = *run->engine;
    if (!run->isTapped && engine.drawCount() > 0) {
        return -1;  // the launch picture waits for the tap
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
        return -1;
    }
    if (!run->isTapped && engine.drawCount() > 0) {
        return -1;
    }
    return std::max(0.0, engine.nextStepMs() - run->backend->nowMs());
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
    // Asking for pads makes the browser poll for them: only once the page has heard of one.
    options.isControllersAtStart = false;
    options.pushPixels = pushToCanvas;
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
    fitTapSize(run);
    pageLoopReady(run);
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
// The page calls it when a turn is due (its frame callback or timer), and after any input.
EMSCRIPTEN_KEEPALIVE double veltis_web_tick(PageRun* run) {
    return veltis::engine::web::tick(run);
}
// A game pad was connected: from now on pads are read.
EMSCRIPTEN_KEEPALIVE void veltis_web_gamepad(PageRun* run) {
    if (run->backend) {
        run->backend->startControllers();
    }
}
EMSCRIPTEN_KEEPALIVE void veltis_web_tapped(PageRun* run) {
    run->isTapped = true;
}
// The canvas's new size in pixels (the page was resized or turned, or its zoom changed).
EMSCRIPTEN_KEEPALIVE void veltis_web_resize(PageRun* run, int width, int height) {
    if (run->backend && width > 0 && height > 0) {
        run->backend->setWindowSize(width, height);
        if (run->engine) {
            veltis::engine::web::fitTapSize(run);
        }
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
              web::describe(scene) + "],\"panel\":[" + web::describe(panel) + "],\"targets\":[";
        // What a tap can reach, in the numbering veltis_web_target_at answers with.
        const char* comma = "";
        for (const auto& t : run->engine->input().tapTargets()) {
            char box[160];
            std::snprintf(box, sizeof box, "%s{\"x\":%.2f,\"y\":%.2f,\"w\":%.2f,\"h\":%.2f}", comma,
                          (t.shown.xMin + t.shown.xMax) / 2, (t.shown.yMin + t.shown.yMax) / 2,
                          t.shown.xMax - t.shown.xMin, t.shown.yMax - t.shown.yMin);
            out += box;
            comma = ",";
        }
        out += "]}";
    }
    return web::copyOut(out);
}
// The target (its place in "targets" of veltis_web_shown) that a tap at a content point reaches
// first, -1 for none.
EMSCRIPTEN_KEEPALIVE int veltis_web_target_at(PageRun* run, double x, double y) {
    if (!run->engine) {
        return -1;
    }
    auto& input = run->engine->input();
    const auto hit = input.tapTargetAt({x, y});
    const auto targets = input.tapTargets();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (hit && targets[i].object == hit) {
            return static_cast<int>(i);
        }
    }
    return -1;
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
