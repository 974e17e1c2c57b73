/*
 * Gives the engine its window, input, clock and screen on top of SDL. Construction starts video,
 * settles on an accelerated or a software renderer and makes the painter; if that fails, error_
 * says why and isReady() is false. From then on pollEvents() turns SDL's events into engine
 * events, deliverAnswers() runs what sounds, alerts and services have ready, and present() stores
 * and draws a picture. The stored picture is what links the rest: the waits redraw it when the
 * window was damaged or an alert changed, and screenshots draw it again. While an alert panel
 * shows, it is painted over the picture and takes the touches in place of the game.
 */
#include "engine/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlPainter.h"
#include "engine/sdl/SdlPng.h"

namespace veltis::engine::sdl {

namespace {

std::string lowerCase(std::string s) {
    for (char& c : s) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // step through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// A render node means a real graphics driver; without one, OpenGL would be Mesa's software
// rasteriser, slower and heavier than SDL's own software renderer.
bool hasGraphicsDevice() {
#ifdef __linux__
    // With an error code a missing /dev/dri gives an empty walk instead of an exception, and so
    // the answer false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        // Render nodes have names such as renderD128; card nodes in the same directory do not
        // count.
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// Tells whether OpenGL itself is computed on the processor, judged by the name the driver gives.
// It needs a current OpenGL context, so it is asked right after the renderer is made. When no name
// can be had the answer is false and the renderer is kept.
bool isSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // rfind at position 0 only tests the beginning, so opengl, opengles and opengles2 all pass.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return false;
    }
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (name == nullptr) {
        return false;
    }
    const std::string s = lowerCase(reinterpret_cast<const char*>(name));
    return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos ||
           s.find("software") != std::string::npos || s.find("swrast") != std::string::npos;
}

// The largest 2:3 window that fits the first display, up to 640 × 960. A usable area of 1366 × 720
// allows min(320, 683, 672 / 3 = 224) steps, which gives 448 × 672. The lower limit of 1 keeps a
// tiny area from giving a size of zero or less.
std::pair<int, int> defaultWindowSize() {
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return {640, 960};
    }
    // Room for the title bar; whole steps of 2 × 3 keep the 2:3 shape exact.
    const int steps = std::max(1, std::min({320, usable.w / 2, (usable.h - 48) / 3}));
    return {2 * steps, 3 * steps};
}

}  // namespace

// The SDL state behind the backend. Window, renderer and frame are plain pointers freed by hand,
// and the order is fixed: painter before renderer, renderer before the frame or window it draws
// into.
struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    bool isSoftware = false;
    bool isDummy = false;
    Uint64 perfStart = 0;
    Uint32 ticksStart = 0;
    // The picture presented last, kept so that it can be drawn again without the game, and the
    // list the alert panel is built into.
    DrawList last, alertPanel;
    // Until present() or showFatal() sets this, repaint() does nothing.
    bool hasPicture = false;
    bool needsRepaint = false;
    // The alerts' version at the last repaint. When it differs from the present one, the window is
    // out of date.
    std::uint64_t paintedAlerts = 0;
    bool isMouseDown = false;
    // SDL's finger ids mapped to the engine's own, which start at 1 because the mouse is touch 0.
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;
    std::map<int, Point> engineTouches;  // touches the engine saw begin, with their last point
    bool isSuspended = false;
    std::unique_ptr<SdlControllers> controllers;
    // When this is set and drawing is in software, finished frames go to this callback instead of
    // the window.
    std::function<void(const PixelTarget&, const std::vector<PixelBox>&)> pushPixels;
    // With pushPixels: the surface the software renderer draws into, the window's size.
    SDL_Surface* frame = nullptr;
};

// Failures do not throw. Fonts, sound, alerts and platform are made even after an error, so the
// other methods can use them without null checks; only window, renderer and painter may be
// missing.
SdlBackend::SdlBackend(SdlBackendOptions options, ServiceSet services)
    : impl_(std::make_unique<Impl>()), log_(options.log), services_(std::move(services)) {
    impl_->pushPixels = options.pushPixels;
    // Keeps mouse and touch apart. Otherwise SDL would send a finger as a mouse press as well, and
    // one touch would arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Asks for linear filtering of scaled textures. SDL reads this when a texture is created, so
    // it has to be set before the painter exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The Android back button then comes as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!services_.http || !services_.notifications || !services_.analytics || !services_.gameService) {
        error_ = "the SDL backend needs HTTP, notifications, analytics and a game service";
    } else if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
    } else if (options.isControllersAtStart) {
        startControllers();
    }
    // Both clocks start here together: nowMs() counts from the first and event timestamps from the
    // second, so pollEvents() can put them on one scale.
    impl_->perfStart = SDL_GetPerformanceCounter();
    impl_->ticksStart = SDL_GetTicks();
    fonts_ = std::make_unique<Fonts>(options.directories.resource, log_);
    audio_ = std::make_unique<SdlAudio>(options.directories, log_);
    alerts_ = std::make_unique<SdlAlerts>(*fonts_);

    DeviceInfo device;
    device.language = options.language;
    if (error_.empty()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        // These two video drivers have no display. They lead to software drawing by default, and
        // showFatal() does not wait for a click that nobody can make.
        impl_->isDummy =
            driver != nullptr && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
        // The option wins over the environment variable. A value other than software or
        // accelerated counts as unset, and the choice then falls on software when there is no
        // display or no graphics device.
        if (options.isSoftwareRenderer) {
            impl_->isSoftware = *options.isSoftwareRenderer;
        } else {
            const auto mode = processEnvOr("VELTIS_RENDERER");
            impl_->isSoftware =
                mode == "software" || (mode != "accelerated" && (impl_->isDummy || !hasGraphicsDevice()));
        }
        // With no display (screenshots), the window is always twice the content area.
        const auto [w, h] = options.windowSize ? *options.windowSize
                            : impl_->isDummy   ? std::make_pair(640, 960)
                                               : defaultWindowSize();
        // At most two rounds. If an accelerated renderer fails, or turns out to be OpenGL computed
        // in software, the second round starts over with a new window and SDL's software renderer.
        // A failure in software ends the loop with error_ set.
        for (int attempt = 0; attempt < 2 && impl_->renderer == nullptr; ++attempt) {
            if (impl_->isSoftware) {
                // Keeps SDL from putting an accelerated renderer of its own behind the window's
                // surface. It has to be set before that surface is first asked for.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            }
            impl_->window =
                SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 (options.isResizableWindow ? SDL_WINDOW_RESIZABLE : 0) |
                                     (options.isHighDpiWindow ? SDL_WINDOW_ALLOW_HIGHDPI : 0));
            if (impl_->window == nullptr) {
                error_ = std::string("cannot open the window: ") + SDL_GetError();
                break;
            }
            if (impl_->isSoftware && impl_->pushPixels) {
                // Makes the renderer on a surface of our own. There is no painter yet, so it
                // leaves that to the code after the loop.
                fitOwnFrame();
            } else {
                impl_->renderer = SDL_CreateRenderer(
                    impl_->window, -1, impl_->isSoftware ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
            }
            if (impl_->renderer != nullptr && !impl_->isSoftware && isSoftwareGl(impl_->renderer)) {
                SDL_DestroyRenderer(impl_->renderer);
                impl_->renderer = nullptr;
            }
            if (impl_->renderer == nullptr) {
                SDL_DestroyWindow(impl_->window);
                impl_->window = nullptr;
                if (impl_->isSoftware) {
                    error_ = std::string("cannot draw in the window: ") + SDL_GetError();
                    break;
                }
                impl_->isSoftware = true;
            }
        }
    }
    if (impl_->renderer != nullptr) {
        SDL_SetWindowMinimumSize(impl_->window, 160, 240);
        int pw = 0, ph = 0;
        // This size is in pixels; on a high-DPI display it is larger than the window's size in
        // points.
        SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph);
        device.pixelWidth = pw;
        device.pixelHeight = ph;
        // Replaces the measured size for the engine, and so for the content size below, while the
        // letterbox goes on using the real output size.
        if (options.devicePixels) {
            std::tie(device.pixelWidth, device.pixelHeight) = *options.devicePixels;
        }
        float dpi = 0;
        // A negative display index means SDL could not tell, and the first display is asked
        // instead. If no density is known, device.dpi keeps its default.
        if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(impl_->window)), &dpi, nullptr,
                              nullptr) == 0 &&
            dpi > 0) {
            device.dpi = dpi;
        }
        impl_->painter = std::make_unique<Painter>(impl_->renderer, *fonts_, log_);
    }
    // The default handler holds this, so it must not be called once the backend is gone.
    auto fatal = options.showFatal ? options.showFatal : [this](const std::string& m) { showFatal(m); };
    platform_ = std::make_unique<SdlPlatform>(device, std::move(fatal), log_);
    // Without a renderer this works from the default pixel size of DeviceInfo.
    content_ = contentSizeForPixels(device.pixelWidth, device.pixelHeight);
    alerts_->setContent(content_);
}

// The order matters: the painter's textures belong to the renderer, and the renderer draws into
// the frame or window. Sound and controllers let go of SDL before video and events are shut down.
SdlBackend::~SdlBackend() {
    impl_->painter.reset();
    if (impl_->renderer != nullptr) {
        SDL_DestroyRenderer(impl_->renderer);
    }
    if (impl_->frame != nullptr) {
        SDL_FreeSurface(impl_->frame);
    }
    if (impl_->window != nullptr) {
        SDL_DestroyWindow(impl_->window);
    }
    audio_.reset();
    fonts_.reset();
    impl_->controllers.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Makes the frame match the window's size, together with the renderer that draws into it. Nothing
// happens when the size already fits. If the surface or its renderer cannot be made, the painter
// stays null and isReady() is false.
void SdlBackend::fitOwnFrame() {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    // A zero width or height is raised to 1, since a surface without pixels gives the renderer
    // nothing to draw into.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (impl_->frame != nullptr && impl_->frame->w == w && impl_->frame->h == h) {
        return;
    }
    // The painter's textures belong to the renderer: all three are made anew.
    const bool hadPainter = impl_->painter != nullptr;
    impl_->painter.reset();
    if (impl_->renderer != nullptr) {
        SDL_DestroyRenderer(impl_->renderer);
        impl_->renderer = nullptr;
    }
    if (impl_->frame != nullptr) {
        SDL_FreeSurface(impl_->frame);
    }
    impl_->frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->frame != nullptr) {
        impl_->renderer = SDL_CreateSoftwareRenderer(impl_->frame);
    }
    // During construction there was no painter before, and the constructor makes the first one
    // itself.
    if (impl_->renderer != nullptr && hadPainter) {
        impl_->painter = std::make_unique<Painter>(impl_->renderer, *fonts_, log_);
    }
    // The new surface is blank, so the stored picture has to be drawn again even if the game
    // presents nothing new.
    impl_->needsRepaint = true;
}

// A second call changes nothing. Until the first, pollEvents() ignores controllers that are
// plugged in or out.
void SdlBackend::startControllers() {
    if (!impl_->controllers) {
        impl_->controllers = std::make_unique<SdlControllers>();
    }
}

// An unset variable and an empty one give the same answer, an empty string.
std::string SdlBackend::processEnvOr(const char* name) {
    const char* v = SDL_getenv(name);
    return v != nullptr ? v : "";
}

bool SdlBackend::isReady() const {
    return impl_->painter != nullptr;
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    if (impl_->renderer == nullptr || SDL_GetRendererInfo(impl_->renderer, &info) != 0) {
        return "";
    }
    return info.name;
}

// Replaces the content size worked out in the constructor. The alerts have to be told too, so that
// panel and picture share one layout.
void SdlBackend::start(ContentSize content) {
    content_ = content;
    alerts_->setContent(content);
}

// Milliseconds since construction, with fractions: at a frequency of 1,000,000,000 a difference of
// 1,500,000 gives 1.5. Subtracting as integers first keeps the precision that a large counter
// would lose as a double.
double SdlBackend::nowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter() - impl_->perfStart) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Worked out from the renderer's present size on each call, so a resize needs no update here.
Letterbox SdlBackend::letterbox() const {
    int w = 0, h = 0;
    if (impl_->renderer != nullptr) {
        SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    }
    return Letterbox::fit(content_, w, h);
}

// Mouse positions come in window points, but the letterbox works in pixels. In a window 400 points
// and 800 pixels wide the factor is 2, so x = 100 becomes pixel 200 before the letterbox turns it
// into a content position.
Point SdlBackend::windowToContent(Point window) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (impl_->window != nullptr) {
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph);
    }
    const double sx = ww > 0 ? static_cast<double>(pw) / ww : 1,
                 sy = wh > 0 ? static_cast<double>(ph) / wh : 1;
    return letterbox().windowToContent({window.x * sx, window.y * sy});
}

// Draws the stored picture and any alert panel over it, and shows the result only when
// isPresenting is set. isFull asks the painter to draw everything instead of just the changes.
void SdlBackend::repaint(bool isPresenting, bool isFull) {
    if (!isReady() || !impl_->hasPicture) {
        return;
    }
    const Letterbox box = letterbox();
    // The software renderer draws into the window's surface; the painter writes there directly
    // and, when it can, redraws only what changed.
    SDL_Surface* target = impl_->frame        ? impl_->frame
                          : impl_->isSoftware ? SDL_GetWindowSurface(impl_->window)
                                              : nullptr;
    // The panel covers parts of the picture that the draw list knows nothing of. So the picture is
    // drawn in full while a panel shows and once more after it has gone, or its remains would stay
    // on the screen.
    const bool isAlertChange = impl_->paintedAlerts != alerts_->version();
    const PixelBox changed = impl_->painter->paint(impl_->last, content_, box, target,
                                                   isFull || isAlertChange || alerts_->isShowing());
    if (alerts_->isShowing()) {
        alerts_->build(impl_->alertPanel);
        impl_->painter->paintOver(impl_->alertPanel, content_, box, target);
    }
    impl_->painter->finish();
    impl_->paintedAlerts = alerts_->version();
    impl_->needsRepaint = false;
    if (isPresenting) {
        // The accelerated renderer has no target surface and presents its whole frame.
        if (target == nullptr) {
            SDL_RenderPresent(impl_->renderer);
        } else if (changed.x1 > changed.x0 && changed.y1 > changed.y0) {
            // Only the parts redrawn travel to the display.
            std::vector<SDL_Rect> parts;
            for (const PixelBox& b : impl_->painter->repainted()) {
                // A box holds two corners with the second one outside it, while SDL wants a size:
                // x from 10 to 30 gives a width of 20.
                parts.push_back(SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
            }
            if (impl_->frame != nullptr) {
                // The pitch is in bytes and a pixel takes 4, so this passes the row step in
                // pixels, which can be larger than the width.
                impl_->pushPixels(PixelTarget{static_cast<std::uint32_t*>(target->pixels), target->pitch / 4,
                                              target->w, target->h},
                                  impl_->painter->repainted());
            } else {
                SDL_UpdateWindowSurfaceRects(impl_->window, parts.data(), static_cast<int>(parts.size()));
            }
        }
    }
    ++paints_;
}

// The list is copied, because later repaints happen after the caller's list may have changed or
// gone.
void SdlBackend::present(const DrawList& list) {
    impl_->last = list;
    impl_->hasPicture = true;
    repaint(true);
}

// Repairs the window before sleeping, so that damage or a changed alert does not stay visible
// until the next picture.
void SdlBackend::waitUntilMs(double ms) {
    if (impl_->needsRepaint || impl_->paintedAlerts != alerts_->version()) {
        // Only a damaged window asks for a full repaint here; for a changed alert repaint()
        // decides that itself.
        repaint(true, impl_->needsRepaint);
    }
    const double remaining = ms - nowMs();
    if (remaining > 0) {
        // Rounded up so as not to wake early: 3.2 ms left becomes a sleep of 4.
        SDL_Delay(static_cast<Uint32>(std::ceil(remaining)));
    }
}

double SdlBackend::idleWaitLimitMs() {
    // Local notifications come due by the clock, so even a still game looks in now and then;
    // a reminder is days away, so a couple of seconds late is on time.
    constexpr double kIdleWaitMs = 2000;
    // A service that can deliver but offers no isAwaiting cannot say that it is idle, so it counts
    // as waiting and the limit stays at 0.
    const bool isServiceAwaiting = services_.deliver && (!services_.isAwaiting || services_.isAwaiting());
    return audio_->isAwaiting() || isServiceAwaiting ? 0 : kIdleWaitMs;
}

// Like waitUntilMs(), but an event ends the wait early. The wake event that the mixer posts when a
// sound ends does so too, so its completion need not wait for the full time.
void SdlBackend::waitForInputUntilMs(double ms) {
    if (impl_->needsRepaint || impl_->paintedAlerts != alerts_->version()) {
        repaint(true, impl_->needsRepaint);
    }
    const double remaining = ms - nowMs();
    if (remaining > 0) {
        // Leaves the event queued for pollEvents.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining)));
    }
}

// Empties SDL's queue into the engine's, with times on the scale of nowMs(). The lambdas hold what
// several cases share: the exit, suspend and resume, and one path for mouse and fingers.
void SdlBackend::pollEvents(EventQueue& queue, double now) {
    const auto timeOf = [&](Uint32 timestamp) {
        // Unsigned subtraction survives the wrap of the 32-bit tick counter: 5 - 4294967290 gives
        // 11. An event from before the start comes out huge instead, and the clamp brings it to
        // now.
        const double t = static_cast<double>(static_cast<Uint32>(timestamp - impl_->ticksStart));
        return std::clamp(t, 0.0, now);
    };
    // With a handler set, the exit goes to it and not to the queue.
    const auto exit = [&] {
        if (onExit_) {
            onExit_();
        } else {
            queue.push(SystemEvent{SystemEventType::ApplicationExit});
        }
    };
    // SDL reports one trip to the background in several events, before and after the change. Only
    // a real change of state is passed on, so the engine sees suspend and resume strictly in turn.
    const auto suspend = [&](bool isSuspending) {
        if (impl_->isSuspended != isSuspending) {
            impl_->isSuspended = isSuspending;
            queue.push(SystemEvent{isSuspending ? SystemEventType::ApplicationSuspend
                                                : SystemEventType::ApplicationResume});
        }
    };
    // Passes a touch on only if the engine saw it begin. Moves and ends of a touch that began on
    // the panel are dropped, even when the panel has closed in the meantime.
    const auto touch = [&](TouchPhase phase, int id, Point p, double t) {
        auto& seen = impl_->engineTouches;
        if (alerts_->isShowing()) {
            // The panel takes the input; touches the game saw begin end for it here.
            for (const auto& [touchId, last] : seen) {
                queue.push(TouchEvent{TouchPhase::Cancelled, last.x, last.y, 0, 0, t, touchId});
            }
            seen.clear();
            alerts_->handleTouch(phase, p);
            return;
        }
        if (phase == TouchPhase::Began) {
            seen[id] = p;
        } else if (!seen.contains(id)) {
            // This touch began while the panel was showing, or was cancelled when the panel came
            // up.
            return;
        } else if (phase == TouchPhase::Moved) {
            seen[id] = p;
        } else {
            seen.erase(id);
        }
        queue.push(TouchEvent{phase, p.x, p.y, 0, 0, t, id});
    };
    // SDL gives finger positions as fractions of the window: 0.25 in a window 400 points wide is
    // point 100.
    const auto fingerPoint = [&](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        return windowToContent({static_cast<double>(x) * ww, static_cast<double>(y) * wh});
    };

    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
            case SDL_QUIT:
                exit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                suspend(true);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                suspend(false);
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        exit();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        suspend(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        suspend(false);
                        impl_->needsRepaint = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // One resize can bring both events; fitOwnFrame() finds the size already
                        // right the second time and returns at once.
                        if (impl_->frame != nullptr) {
                            fitOwnFrame();
                        }
                        impl_->needsRepaint = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                        impl_->needsRepaint = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                impl_->needsRepaint = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Presses that SDL makes up from a finger carry SDL_TOUCH_MOUSEID and are left to
                // the finger cases below.
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                    // Remembered so that motion counts only between a left press and its release;
                    // moving the mouse with no button down sends no touch.
                    impl_->isMouseDown = true;
                    touch(TouchPhase::Began, 0, windowToContent({double(ev.button.x), double(ev.button.y)}),
                          timeOf(ev.button.timestamp));
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID && impl_->isMouseDown) {
                    touch(TouchPhase::Moved, 0, windowToContent({double(ev.motion.x), double(ev.motion.y)}),
                          timeOf(ev.motion.timestamp));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT &&
                    impl_->isMouseDown) {
                    impl_->isMouseDown = false;
                    touch(TouchPhase::Ended, 0, windowToContent({double(ev.button.x), double(ev.button.y)}),
                          timeOf(ev.button.timestamp));
                }
                break;
            case SDL_MOUSEWHEEL: {
                // The browser's SDL sends the same events, a page's wheel and touchpad included. A
                // "flipped" direction is the player's natural scrolling: it stays as it comes.
                const double turn = ev.wheel.preciseY;
                // Wheel turns are not passed to the game behind a panel, and a purely sideways
                // turn is 0 here.
                if (alerts_->isShowing() || turn == 0) {
                    break;
                }
                const Point p = windowToContent({double(ev.wheel.mouseX), double(ev.wheel.mouseY)});
                // Away from the player is up the content.
                queue.push(WheelEvent{p.x, p.y, -turn * WHEEL_STEP, timeOf(ev.wheel.timestamp)});
                break;
            }
            case SDL_FINGERDOWN: {
                // Each press gets a new number, since SDL may use a finger id again, and a new
                // touch must not be taken for an earlier one.
                const int id = impl_->nextFinger++;
                impl_->fingers[ev.tfinger.fingerId] = id;
                touch(TouchPhase::Began, id, fingerPoint(ev.tfinger.x, ev.tfinger.y),
                      timeOf(ev.tfinger.timestamp));
                break;
            }
            case SDL_FINGERMOTION:
                // A finger whose press was not seen has no number and is ignored.
                if (const auto it = impl_->fingers.find(ev.tfinger.fingerId); it != impl_->fingers.end()) {
                    touch(TouchPhase::Moved, it->second, fingerPoint(ev.tfinger.x, ev.tfinger.y),
                          timeOf(ev.tfinger.timestamp));
                }
                break;
            case SDL_FINGERUP:
                if (const auto it = impl_->fingers.find(ev.tfinger.fingerId); it != impl_->fingers.end()) {
                    touch(TouchPhase::Ended, it->second, fingerPoint(ev.tfinger.x, ev.tfinger.y),
                          timeOf(ev.tfinger.timestamp));
                    impl_->fingers.erase(it);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto key = keyEventFor(ev);
                // An event that matches no engine key is dropped, and a true answer from
                // handleKey() keeps the key from the game.
                if (!key || alerts_->handleKey(key->keyName, key->phase, key->isShift)) {
                    break;
                }
                queue.push(std::move(*key));
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                if (impl_->controllers) {
                    impl_->controllers->handleDeviceEvent(ev);
                }
                break;
            default:
                break;
        }
    }
    // Comes after SDL's events, so input from the service stands behind them in the queue.
    if (services_.pollInput) {
        services_.pollInput(queue);
    }
}

// Each call stands on its own line so that all of them run every time; joined with || in one
// expression, a finished sound would hold up alerts and services.
bool SdlBackend::deliverAnswers(double now) {
    const bool isSound = audio_->update();
    const bool isAlert = alerts_->deliver();
    const bool isService = services_.deliver && services_.deliver(now);
    return isSound || isAlert || isService;
}

// Draws the stored picture with any alert, reads it back from the renderer and writes it as a PNG.
// On failure the reason goes to error, if given, and the answer is false.
bool SdlBackend::saveScreenshot(const std::filesystem::path& file, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (!isReady()) {
        return fail("no window to take a screenshot of");
    }
    // Drawn in full but not presented, because after a present the contents of an accelerated
    // renderer's back buffer are no longer certain.
    repaint(false, true);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) {
        return fail(std::string("no memory for the screenshot: ") + SDL_GetError());
    }
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    std::string why = ok ? "" : std::string("cannot read the window: ") + SDL_GetError();
    if (std::string fault; ok && !savePng(shot, file, &fault)) {
        ok = false;
        why = "cannot write " + file.string() + ": " + fault;
    }
    // Freed on both paths, before the result is reported.
    SDL_FreeSurface(shot);
    return ok || fail(why);
}

void SdlBackend::setWindowSize(int width, int height) {
    if (impl_->window != nullptr) {
        SDL_SetWindowSize(impl_->window, width, height);
        // Fitted at once instead of on the size event, so a picture drawn right after this call
        // already has the new size.
        if (impl_->frame != nullptr) {
            fitOwnFrame();
        }
    }
}

// x and y are output pixels, and the colour is what the renderer holds at the moment. If it cannot
// be read, a default Rgba comes back.
Rgba SdlBackend::readPixel(int x, int y) {
    Rgba out;
    if (!isReady()) {
        return out;
    }
    Uint32 value = 0;
    const SDL_Rect one{x, y, 1, 1};
    if (SDL_RenderReadPixels(impl_->renderer, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4) == 0) {
        // The value holds alpha in its top byte, then red, green and blue: 0xFF204060 gives red
        // 0x20, green 0x40, blue 0x60 and alpha 0xFF.
        out = Rgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
    }
    return out;
}

// Builds the event SDL would send for such input and queues it, so that it takes the normal way
// through pollEvents(). False means there is no window, the key name is unknown or SDL did not
// queue the event.
bool SdlBackend::pushPlatformEvent(const PlatformEvent& event) {
    if (impl_->window == nullptr) {
        return false;
    }
    SDL_Event ev;
    // Fields not set below stay 0. For the mouse that includes the device id, which therefore
    // differs from SDL_TOUCH_MOUSEID and passes the test in pollEvents().
    SDL_zero(ev);
    const Uint32 windowId = SDL_GetWindowID(impl_->window);
    const Uint32 now = SDL_GetTicks();
    using Kind = PlatformEvent::Kind;
    switch (event.kind) {
        case Kind::MouseDown:
        case Kind::MouseUp:
            ev.type = event.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.timestamp = now;
            ev.button.windowID = windowId;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = event.kind == Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = static_cast<Sint32>(std::lround(event.x));
            ev.button.y = static_cast<Sint32>(std::lround(event.y));
            break;
        case Kind::Wheel:
            ev.type = SDL_MOUSEWHEEL;
            ev.wheel.timestamp = now;
            ev.wheel.windowID = windowId;
            // pollEvents() reads this field, which keeps fractions; the whole-number field after
            // it turns 0.5 into 0.
            ev.wheel.preciseY = static_cast<float>(event.wheelY);
            ev.wheel.y = static_cast<Sint32>(event.wheelY);
            ev.wheel.mouseX = static_cast<Sint32>(std::lround(event.x));
            ev.wheel.mouseY = static_cast<Sint32>(std::lround(event.y));
            break;
        case Kind::MouseMove:
            ev.type = SDL_MOUSEMOTION;
            ev.motion.timestamp = now;
            ev.motion.windowID = windowId;
            ev.motion.state = SDL_BUTTON_LMASK;
            ev.motion.x = static_cast<Sint32>(std::lround(event.x));
            ev.motion.y = static_cast<Sint32>(std::lround(event.y));
            break;
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(impl_->window, &ww, &wh);
            ev.type = event.kind == Kind::FingerDown   ? SDL_FINGERDOWN
                      : event.kind == Kind::FingerMove ? SDL_FINGERMOTION
                                                       : SDL_FINGERUP;
            ev.tfinger.timestamp = now;
            ev.tfinger.windowID = windowId;
            ev.tfinger.touchId = 1;
            ev.tfinger.fingerId = event.finger;
            // The reverse of fingerPoint() in pollEvents(): point 100 in a window 400 points wide
            // becomes 0.25. The lower limit of 1 prevents a division by zero.
            ev.tfinger.x = static_cast<float>(event.x / std::max(1, ww));
            ev.tfinger.y = static_cast<float>(event.y / std::max(1, wh));
            ev.tfinger.pressure = 1;
            break;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            // Expects SDL's own key names, such as Return or Left; for an unknown name nothing is
            // pushed.
            const SDL_Keycode key = SDL_GetKeyFromName(event.key.c_str());
            if (key == SDLK_UNKNOWN) {
                return false;
            }
            ev.type = event.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.timestamp = now;
            ev.key.windowID = windowId;
            ev.key.state = event.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            // Only a press can be marked as a repeat; the flag is ignored for a release.
            ev.key.repeat = event.kind == Kind::KeyDown && event.isRepeat ? 1 : 0;
            ev.key.keysym.sym = key;
            ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            ev.key.keysym.mod = event.isShift ? KMOD_LSHIFT : KMOD_NONE;
            break;
        }
        case Kind::ControllerDown:
        case Kind::ControllerUp:
            ev.type = event.kind == Kind::ControllerDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            ev.cbutton.timestamp = now;
            ev.cbutton.button = static_cast<Uint8>(sdlButtonFor(event.button));
            ev.cbutton.state = event.kind == Kind::ControllerDown ? SDL_PRESSED : SDL_RELEASED;
            break;
        case Kind::Minimise:
        case Kind::Restore:
        case Kind::Close:
            ev.type = SDL_WINDOWEVENT;
            ev.window.timestamp = now;
            ev.window.windowID = windowId;
            ev.window.event = event.kind == Kind::Minimise  ? SDL_WINDOWEVENT_MINIMIZED
                              : event.kind == Kind::Restore ? SDL_WINDOWEVENT_RESTORED
                                                            : SDL_WINDOWEVENT_CLOSE;
            break;
    }
    return SDL_PushEvent(&ev) == 1;
}

// Shows the message in an alert panel and blocks until it is answered, with an event loop of its
// own because pollEvents() does not run meanwhile. Without a window or a display it returns at
// once, as nobody could answer.
void SdlBackend::showFatal(const std::string& message) {
    if (!isReady() || impl_->isDummy) {
        return;
    }
    alerts_->show("Veltis", message, {"OK"}, nullptr);
    // repaint() refuses to draw without a picture, and the error may come before the game has
    // presented one. The panel is then drawn over an empty list.
    impl_->hasPicture = true;
    repaint(true);
    SDL_Event ev;
    while (alerts_->isShowing()) {
        if (SDL_WaitEventTimeout(&ev, 200) == 0) {
            continue;
        }
        // Quitting or closing the window ends the wait as well, even with the panel unanswered.
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
            break;
        }
        // Events fetched here are used up: those that are neither key presses nor mouse buttons
        // are dropped and do not reach pollEvents() later.
        if (const auto key = keyEventFor(ev); key && key->phase == KeyPhase::Down) {
            alerts_->handleKey(key->keyName, KeyPhase::Down);
        } else if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
            alerts_->handleTouch(ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                                 windowToContent({double(ev.button.x), double(ev.button.y)}));
        }
        // Drawn after each event, so that a change in the panel or an uncovered part of the window
        // shows at once.
        repaint(true);
    }
    alerts_->deliver();
}

}  // namespace veltis::engine::sdl
