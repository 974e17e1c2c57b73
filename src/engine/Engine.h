#pragma once
// The engine: one display tree, one loop, one thread. Built on a Backend (SDL or headless)
// and the base directories; everything the game uses hangs off it. No globals: several
// engines can live in one process.
//
// Each frame (frame(nowMs)), in this order:
//   1. queued input: touches (and the taps they make), keys, system events, notifications
//   2. network and other asynchronous answers (Backend::deliverAnswers)
//   3. due timers
//   4. transitions, then the completions of those that ended
//   5. frame listeners
//   6. the focus ring follows its button; drawing, when the picture changed
//   7. one slice of each piece of idle work
// Frames come 30 times a second; frame n runs at n * 1000 / 30 ms of the system timer.
// Timers and transitions started during a frame first act on the next one.
//
// Display objects are plain fields, so the tree changes only in code the engine runs: the
// steps above, or code run outside any frame (set-up, a test between frames: it calls
// invalidate()). A frame in which none of steps 1-5 ran anything (no event, no answer, no
// timer fired, no object moved, every frame listener quiet) does not rebuild the picture. After such
// a frame, run() sleeps until the next timer is due when the backend allows it
// (Backend::idleWaitLimitMs), woken early by input. While idle work is left, run() gives it the
// time before the next frame is due, a slice at a time, instead of sleeping.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Backend.h"
#include "engine/anim/Timers.h"
#include "engine/anim/Transitions.h"
#include "engine/display/ContentArea.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"
#include "engine/display/ScrollView.h"
#include "engine/display/Text.h"
#include "engine/input/FocusRing.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/JsonStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Random.h"

namespace veltis::engine {

struct FrameEvent {
    double timeMs = 0;
    std::uint64_t frame = 0;
};
// Counts as a change on every frame it runs: the loop keeps the frame rate while it listens.
using FrameListener = std::function<void(const FrameEvent&)>;
// Answers whether it changed anything. One that answers false has done all it can until
// something else runs, so the loop may sleep past it; it hears every frame that does run.
using QuietFrameListener = std::function<bool(const FrameEvent&)>;
// One slice of long work: a few milliseconds at most; answers whether any work is left.
using IdleSlice = std::function<bool()>;

struct EngineConfig {
    Directories directories;
    double fps = 30;
    std::uint64_t randomSeed = 1;
};

class Engine {
  public:
    // The content area comes from the backend's device pixel size. The application start
    // event is queued for the first frame.
    Engine(Backend& backend, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- display
    // The root: the scene layer first, then anything the game puts directly on the stage.
    Group& stage() { return *stage_; }
    const GroupPtr& stagePtr() const { return stage_; }
    ContentSize content() const { return content_; }
    double contentWidth() const { return content_.width; }
    double contentHeight() const { return content_.height; }
    // Device pixels per content unit (the letterbox scale of the device screen).
    double contentScale() const { return contentScale_; }
    void setBackgroundColor(Color color) {
        background_ = color;
        invalidate();
    }
    Color backgroundColor() const { return background_; }

    // Factories: the object goes into parent when one is given.
    GroupPtr newGroup(Group* parent = nullptr);
    RectPtr newRect(Group* parent, double x, double y, double width, double height);
    // Picks the "@2x"/"@4x" variant by contentScale() when that file exists.
    ImagePtr newImage(Group* parent, const std::string& file, double width, double height,
                      BaseDir base = BaseDir::Resource);
    TextPtr newText(Group* parent, TextOptions options);
    LinePtr newLine(Group* parent, double x1, double y1, double x2, double y2);
    ScrollViewPtr newScrollView(Group* parent, double x, double y, double width, double height);

    // --- time and animation
    double systemTimeMs() const { return nowMs_; }
    std::uint64_t frameCount() const { return frames_; }
    double frameMs() const { return 1000.0 / fps_; }
    TransitionHandle to(DisplayObjectPtr object, TransitionParams params);
    bool cancel(TransitionHandle handle) { return transitions_.cancel(handle); }
    TimerHandle performWithDelay(double ms, std::function<void()> action, int iterations = 1);
    bool cancel(TimerHandle handle) { return timers_.cancel(handle); }
    Transitions& transitions() { return transitions_; }
    Timers& timers() { return timers_; }
    ListenerId addFrameListener(FrameListener listener);
    ListenerId addQuietFrameListener(QuietFrameListener listener) {
        return frameListeners_.add(std::move(listener));
    }
    bool removeFrameListener(ListenerId id) { return frameListeners_.remove(id); }
    // Work done between frames, slice by slice, until its slice answers false; no thread.
    ListenerId addIdleWork(IdleSlice slice) { return idleWork_.add(std::move(slice)); }
    bool removeIdleWork(ListenerId id) { return idleWork_.remove(id); }
    bool hasIdleWork() const { return !idleWork_.empty(); }
    // The longest a slice should take, so that a frame is never late.
    static constexpr double IDLE_SLICE_MS = 4;

    // --- scenes and input
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return input_; }
    // The keyboard and controller ring over the buttons screens register (asked first for keys).
    FocusRing& focus() { return *focus_; }
    EventQueue& events() { return events_; }

    // --- files
    Files& files() { return files_; }
    const JsonStore& store() const { return store_; }
    bool doesFileExist(const std::string& name, BaseDir base) const {
        return files_.doesFileExist(name, base);
    }

    // --- services
    Audio& audio() { return backend_.audio(); }
    Http& http() { return backend_.http(); }
    // Downloads into the caches directory under a plain file name; refuses (answers with an
    // error, later) any other name.
    HttpRequestId download(const HttpRequest& request, const std::string& fileName, HttpCallback callback);
    Alerts& alerts() { return backend_.alerts(); }
    Notifications& notifications() { return backend_.notifications(); }
    Analytics& analytics() { return backend_.analytics(); }
    GameService& gameService() { return backend_.gameService(); }
    Platform& platform() { return backend_.platform(); }
    DeviceInfo device() const { return backend_.platform().device(); }
    Random& random() { return random_; }
    const FontMetrics& fontMetrics() const { return backend_.fontMetrics(); }

    // --- the loop
    // One frame at the given system time (not earlier than the last one).
    void frame(double nowMs);
    // The time of frame n.
    double frameTime(std::uint64_t n) const { return static_cast<double>(n) * 1000.0 / fps_; }
    // Runs frames paced by the backend until requestExit; returns the exit code.
    int run();
    // One turn of run() that never waits, for platforms that call back on their own timer
    // (the browser): runs the frame that is due by the backend's clock, if any. The exit code
    // once the exit event has been delivered (or a fatal error stopped the game), else nothing.
    std::optional<int> step();
    // When step() next has anything to do, in ms of the backend's clock: the next frame while
    // anything moves or was asked, else after an idle frame the next timer or the backend's
    // idle limit (Backend::idleWaitLimitMs). Input that arrives sooner needs a step then.
    double nextStepMs() const { return wasIdle_ ? idleWakeMs() : frameTime(frames_); }
    // Delivers the application exit event on the next frame and stops run() after it.
    void requestExit(int code = 0);
    bool isExitRequested() const { return isExitRequested_; }
    // Frames whose picture reached the backend.
    std::uint64_t drawCount() const { return draws_; }
    // Frames that rebuilt the picture to compare it with the last one.
    std::uint64_t pictureBuildCount() const { return builds_; }
    // The next frame rebuilds the picture: for code that changed the tree outside the
    // engine's callbacks.
    void invalidate() { isInvalid_ = true; }

  private:
    // Whether any event was handled.
    bool handleInput();
    // When run() next needs a frame after an idle one: the time of a frame on the grid.
    double idleWakeMs() const;
    // Runs the frame due at now, skipping those a stall left behind.
    void frameAtOrBefore(double now);
    int stopOnFatal(const std::exception& e);
    // One slice of each piece of idle work; whether any ran.
    bool runIdleSlices();
    // Rounds of idle work while the next frame is not yet due.
    void fillGapWithIdleWork();

    Backend& backend_;
    double fps_;
    ContentSize content_;
    double contentScale_ = 1;
    Color background_{0, 0, 0};
    GroupPtr stage_, sceneLayer_;
    Files files_;
    JsonStore store_;
    Transitions transitions_;
    Timers timers_;
    Input input_;
    EventQueue events_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<FocusRing> focus_;
    ListenerList<QuietFrameListener> frameListeners_;
    ListenerList<IdleSlice> idleWork_;
    Random random_;
    double nowMs_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t draws_ = 0;
    std::uint64_t builds_ = 0;
    bool isInvalid_ = true;  // the set-up before the first frame
    bool wasIdle_ = false;   // the last frame ran nothing
    DrawList drawn_, next_;
    bool hasDrawn_ = false;
    bool isExitRequested_ = false;
    bool isExitDelivered_ = false;
    int exitCode_ = 0;
};

}  // namespace veltis::engine
