#pragma once
// The backend players run: one portrait window, resizable and high-DPI aware, the content
// area letterboxed into it. It starts at twice the content area (640 × 960) or the largest
// 2:3 size the display holds. Drawing goes through SDL's software renderer unless the
// machine has a real graphics driver (Mesa's software OpenGL costs more than it gives).
// The window repaints only when the picture, the window or an alert changed, and the loop
// sleeps between frames.
//
// Input: the mouse (id 0) and fingers (ids from 1) become touches in content units, timed
// in ms of nowMs(); keys and controller buttons as SdlInput translates them; closing the
// window asks the exit handler; minimising, restoring and SDL's background/foreground events
// are suspend and resume.
//
// The services that have no SDL side (HTTP, notifications, analytics, the game service) are
// handed in; the set's `pollInput` runs after the platform's input is queued and its
// `deliver` in the loop's answer step.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/input/Controller.h"
#include "engine/io/Directories.h"
#include "engine/sdl/SdlAlerts.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlLog.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRaster.h"

namespace veltis::engine::sdl {

struct ServiceSet {
    std::unique_ptr<Http> http;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<GameService> gameService;
    // Runs their answers that have arrived; called once a frame, in the answer step (for
    // example CurlHttp::poll and LocalGameService::deliver). True when it ran any.
    std::function<bool(double nowMs)> deliver;
    // True while answers are on their way that only deliver's polling brings (transfers in
    // flight). Without it, a set deliver keeps the loop at its frame rate.
    std::function<bool()> isAwaiting;
    // Queues their input events after the platform's, once a frame (for example
    // LocalNotifications::deliverDue).
    std::function<void(EventQueue& queue)> pollInput;
};

// What the platform could send, for tests and self-checks to feed through the real event
// path: positions in window coordinates, keys by SDL's name ("Escape", "AC Back", "A"),
// controller buttons by ours.
struct PlatformEvent {
    enum class Kind {
        MouseDown,
        MouseMove,
        MouseUp,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        KeyUp,
        ControllerDown,
        ControllerUp,
        Wheel,  // at (x, y), turned by wheelY notches (> 0 away from the player)
        Minimise,
        Restore,
        Close
    };
    Kind kind = Kind::MouseDown;
    double x = 0, y = 0;
    std::string key;
    std::int64_t finger = 0;  // which finger, for the finger kinds
    bool isShift = false;     // for the key kinds
    bool isRepeat = false;    // for KeyDown: the auto-repeat of a key held down
    ControllerButton button = ControllerButton::A;
    double wheelY = 0;
};

struct SdlBackendOptions {
    std::string title = "Veltis";
    Directories directories;
    std::string language = "en";
    std::optional<std::pair<int, int>> windowSize;  // pixels; default as above
    // Off for a window whose size its owner sets in pixels (a browser page's canvas: SDL's
    // software drawing there ignores the device pixel ratio).
    bool isResizableWindow = true;
    bool isHighDpiWindow = true;
    // The screen the content area is cut for, in pixels; default the window's drawing size.
    // A browser page passes a portrait one so that a landscape window letterboxes.
    std::optional<std::pair<int, int>> devicePixels;
    // True: SDL's software renderer; false: an accelerated one; unset: VELTIS_RENDERER, else the machine.
    std::optional<bool> isSoftwareRenderer;
    // Shows a fatal message without waiting for it to be read; default a modal alert in the
    // window that waits for its button.
    std::function<void(const std::string&)> showFatal;
    // With the software renderer: it draws into a surface of the backend's own, at the window's
    // size, whose redrawn parts go here instead of SDL's window update (which in a browser page
    // copies the whole surface to the canvas each time). Pixels are 32-bit words 0xAARRGGBB,
    // opaque; the pitch is in pixels.
    std::function<void(const PixelTarget& surface, const std::vector<PixelBox>& parts)> pushPixels;
    // False: game controllers are started only by startControllers() (a browser page, where
    // asking for pads makes the browser poll for them).
    bool isControllersAtStart = true;
    LogSink log = logToStderr;
};

class SdlBackend : public Backend {
  public:
    // Content units scrolled by one notch of the mouse wheel: about a row of a list.
    static constexpr double WHEEL_STEP = 40;

    SdlBackend(SdlBackendOptions options, ServiceSet services);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no window could be made; error() says why.
    bool isReady() const;
    const std::string& error() const { return error_; }
    // "software" or the accelerated driver's name.
    std::string rendererName() const;

    void start(ContentSize content) override;
    double nowMs() override;
    void waitUntilMs(double ms) override;
    double idleWaitLimitMs() override;
    void waitForInputUntilMs(double ms) override;
    void pollEvents(EventQueue& queue, double nowMs) override;
    bool deliverAnswers(double nowMs) override;
    void present(const DrawList& list) override;

    const FontMetrics& fontMetrics() const override { return *fonts_; }
    SdlAudio& audio() override { return *audio_; }
    Http& http() override { return *services_.http; }
    SdlAlerts& alerts() override { return *alerts_; }
    Notifications& notifications() override { return *services_.notifications; }
    Analytics& analytics() override { return *services_.analytics; }
    GameService& gameService() override { return *services_.gameService; }
    SdlPlatform& platform() override { return *platform_; }

    // Closing the window calls this (the runner asks the engine to exit).
    void setExitHandler(std::function<void()> handler) { onExit_ = std::move(handler); }
    // Writes the window as it is drawn now to a PNG file.
    bool saveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    // The letterbox of the content area in the window's drawing pixels.
    Letterbox letterbox() const;
    // A point as SDL reports the mouse (window coordinates) in content units.
    Point windowToContent(Point window) const;
    std::uint64_t paintCount() const { return paints_; }
    // Resizes the window (in window coordinates), as the player dragging its border would.
    void setWindowSize(int width, int height);
    // The colour of a pixel of the window's drawing as last painted.
    Rgba readPixel(int x, int y);
    // Starts game controllers, if not yet started: pads plugged in now or later are opened.
    void startControllers();
    // Queues the event in SDL's queue; pollEvents sees it like any other.
    bool pushPlatformEvent(const PlatformEvent& event);

  private:
    struct Impl;
    static std::string processEnvOr(const char* name);
    void repaint(bool isPresenting, bool isFull = false);
    // With pushPixels: the software renderer's own surface made or remade at the window's size.
    void fitOwnFrame();
    void showFatal(const std::string& message);

    std::unique_ptr<Impl> impl_;
    std::string error_;
    LogSink log_;
    ServiceSet services_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlAlerts> alerts_;
    std::unique_ptr<SdlPlatform> platform_;
    std::function<void()> onExit_;
    ContentSize content_;
    std::uint64_t paints_ = 0;
};

}  // namespace veltis::engine::sdl
