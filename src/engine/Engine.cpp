/*
 * Runs a game as a series of frames on a fixed schedule and holds what a frame works on: the
 * object tree, events, timers, transitions and scenes. Both run(), which owns the loop, and
 * step(), which a caller drives, go through frameAtOrBefore() to frame(). There, input comes
 * first, then answers, timers, transitions and frame listeners; the tree is turned into a draw
 * list only if one of them may have changed something. That outcome also decides whether run() may
 * sleep past the next frame. An exit request ends the loop only after its exit event has been
 * dispatched.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

namespace veltis::engine {

// A frame rate of zero or less falls back to 30, since frame times are worked out from it. The
// lambdas capture this, so the Engine must stay at its address for as long as they live.
Engine::Engine(Backend& backend, EngineConfig config)
    : backend_(backend),
      fps_(config.fps > 0 ? config.fps : 30),
      stage_(std::make_shared<Group>()),
      sceneLayer_(std::make_shared<Group>()),
      files_(std::move(config.directories)),
      store_(files_),
      random_(config.randomSeed) {
    const DeviceInfo device = backend_.platform().device();
    content_ = contentSizeForPixels(device.pixelWidth, device.pixelHeight);
    contentScale_ = Letterbox::fit(content_, device.pixelWidth, device.pixelHeight).scale;
    stage_->name = "stage";
    sceneLayer_->name = "scenes";
    stage_->insert(sceneLayer_);
    input_.setRoots(stage_, sceneLayer_);
    scenes_ = std::make_unique<SceneManager>(sceneLayer_, transitions_);
    // The root is looked up anew at each call: the overlay's view while one is open, otherwise the
    // current scene's, or null when there is no such scene.
    focus_ = std::make_unique<FocusRing>(content_, [this]() -> GroupPtr {
        const std::string& overlay = scenes_->overlayName();
        const auto scene = scenes_->scene(overlay.empty() ? scenes_->currentSceneName() : overlay);
        return scene ? scene->viewPtr() : nullptr;
    });
    stage_->insert(focus_->view());
    input_.addScreenKeyListener([this](const KeyEvent& key) { return focus_->handleKey(key, nowMs_); });
    // Queued rather than dispatched, so listeners added between construction and the first frame
    // still receive it.
    events_.push(SystemEvent{SystemEventType::ApplicationStart});
    backend_.start(content_);
}

Engine::~Engine() = default;

namespace {

// A new object goes into its parent, when it has one, before the caller sees it.
template <class T>
std::shared_ptr<T> placed(Group* parent, std::shared_ptr<T> object) {
    // Without a parent, the returned pointer is the only owner, and the object goes away if the
    // caller drops it.
    if (parent != nullptr) {
        parent->insert(object);
    }
    return object;
}

}  // namespace

GroupPtr Engine::newGroup(Group* parent) {
    return placed(parent, std::make_shared<Group>());
}

RectPtr Engine::newRect(Group* parent, double x, double y, double width, double height) {
    return placed(parent, std::make_shared<Rect>(x, y, width, height));
}

ImagePtr Engine::newImage(Group* parent, const std::string& file, double width, double height, BaseDir base) {
    // The scale was fixed at construction from the device's pixels. The Image keeps the name asked
    // for along with the path of the variant chosen, which is empty when no path could be formed.
    const std::string chosen = pickImageVariant(file, contentScale_, [&](const std::string& candidate) {
        return files_.doesFileExist(candidate, base);
    });
    const auto path = files_.pathFor(chosen, base);
    return placed(parent,
                  std::make_shared<Image>(file, base, path.value_or(std::filesystem::path{}), width, height));
}

TextPtr Engine::newText(Group* parent, TextOptions options) {
    return placed(parent, std::make_shared<Text>(backend_.fontMetrics(), std::move(options)));
}

LinePtr Engine::newLine(Group* parent, double x1, double y1, double x2, double y2) {
    return placed(parent, std::make_shared<Line>(x1, y1, x2, y2));
}

ScrollViewPtr Engine::newScrollView(Group* parent, double x, double y, double width, double height) {
    return placed(parent, std::make_shared<ScrollView>(x, y, width, height));
}

ListenerId Engine::addFrameListener(FrameListener listener) {
    // Returning true counts each call as a possible change, so the engine is not idle in a frame
    // that runs such a listener. A QuietFrameListener reports for itself.
    return frameListeners_.add([listener = std::move(listener)](const FrameEvent& event) {
        listener(event);
        return true;
    });
}

TransitionHandle Engine::to(DisplayObjectPtr object, TransitionParams params) {
    return transitions_.to(std::move(object), std::move(params));
}

TimerHandle Engine::performWithDelay(double ms, std::function<void()> action, int iterations) {
    return timers_.performWithDelay(ms, std::move(action), iterations);
}

HttpRequestId Engine::download(const HttpRequest& request, const std::string& fileName,
                               HttpCallback callback) {
    const auto target = isPlainFileName(fileName) ? files_.pathFor(fileName, BaseDir::Caches) : std::nullopt;
    if (!target) {
        // Refused names still answer later, like any other failure.
        HttpResponse refused;
        refused.isError = true;
        refused.errorMessage = "refused download file name \"" + fileName + "\"";
        // Going through a timer keeps the callback from running inside download(), before the
        // caller has the id.
        timers_.performWithDelay(0, [callback = std::move(callback), refused] {
            if (callback) {
                callback(refused);
            }
        });
        return HttpRequestId{};
    }
    return backend_.http().download(request, *target, std::move(callback));
}

bool Engine::handleInput() {
    // The queue is emptied up front, so an event pushed by a handler waits for the next frame.
    auto events = events_.takeAll();
    for (auto& event : events) {
        // An overlay opened by the previous event already guards the next one.
        input_.setModalView(scenes_->modalView());
        input_.setLeavingViews(scenes_->leavingViews());
        if (auto* touch = std::get_if<TouchEvent>(&event)) {
            if (touch->phase == TouchPhase::Began) {
                focus_->onTouch();
            }
            input_.dispatchTouch(*touch);
        } else if (auto* key = std::get_if<KeyEvent>(&event)) {
            if (!input_.dispatchKey(*key)) {
                backend_.platform().keyNotHandled(*key);
            }
        } else if (auto* system = std::get_if<SystemEvent>(&event)) {
            input_.dispatchSystem(*system);
        } else if (auto* note = std::get_if<NotificationEvent>(&event)) {
            input_.dispatchNotification(*note);
        } else if (auto* wheel = std::get_if<WheelEvent>(&event)) {
            input_.dispatchWheel(*wheel);
        }
    }
    // Any event counts as a possible change, even one that nothing handled.
    return !events.empty();
}

void Engine::frame(double nowMs) {
    // Time given to timers and transitions never runs backwards; an earlier value is raised to the
    // last frame's.
    if (nowMs < nowMs_) {
        nowMs = nowMs_;
    }
    nowMs_ = nowMs;
    timers_.beginFrame(nowMs);
    transitions_.beginFrame(nowMs);

    backend_.pollEvents(events_, nowMs);
    // The exit event joins the queue once and is dispatched by handleInput() below, in this same
    // frame. A request made later in the frame waits for the next one.
    if (isExitRequested_ && !isExitDelivered_) {
        isExitDelivered_ = true;
        events_.push(SystemEvent{SystemEventType::ApplicationExit});
    }
    // Every step runs whatever the others did.
    bool mayHaveChanged = handleInput();
    mayHaveChanged |= backend_.deliverAnswers(nowMs);
    mayHaveChanged |= timers_.step(nowMs) > 0;
    mayHaveChanged |= transitions_.step(nowMs);
    if (!frameListeners_.empty()) {
        const FrameEvent event{nowMs, frames_};
        frameListeners_.dispatch([&](QuietFrameListener& fn) {
            mayHaveChanged |= fn(event);
            return false;
        });
    }

    // Idle needs all three: no step reported a change, nothing invalidated the picture, and a
    // first picture exists.
    wasIdle_ = !mayHaveChanged && !isInvalid_ && hasDrawn_;
    if (!wasIdle_) {
        isInvalid_ = false;
        focus_->refresh();
        buildDrawList(*stage_, background_, next_);
        ++builds_;
        // The first frame is presented even if its list equals the empty drawn_.
        if (!hasDrawn_ || !(next_ == drawn_)) {
            backend_.present(next_);
            std::swap(drawn_, next_);
            hasDrawn_ = true;
            ++draws_;
        }
    }
    // One round runs in every frame, so idle work advances even when frames leave no gap.
    if (runIdleSlices()) {
        wasIdle_ = false;
    }
    ++frames_;
}

namespace {
constexpr int kIdleRoundsPerGap = 256;
}  // namespace

void Engine::fillGapWithIdleWork() {
    // frames_ has already moved on, so this is the time of the coming frame. A round starts only
    // if a whole slice's time still fits before it.
    const double due = frameTime(frames_);
    // Bounded, so that work that never ends cannot hold a clock that stands still.
    for (int round = 0; round < kIdleRoundsPerGap && hasIdleWork() && backend_.nowMs() + IDLE_SLICE_MS <= due;
         ++round) {
        runIdleSlices();
    }
}

bool Engine::runIdleSlices() {
    if (idleWork_.empty()) {
        return false;
    }
    idleWork_.dispatchWithId([&](ListenerId id, IdleSlice& slice) {
        // A slice returns false once its work is done and is then taken off the list.
        if (!slice()) {
            idleWork_.remove(id);
        }
        return false;
    });
    // The work may have changed the tree: the next frame looks.
    isInvalid_ = true;
    return true;
}

void Engine::requestExit(int code) {
    isExitRequested_ = true;
    exitCode_ = code;
}

// Gives the time of the frame to sleep until, never earlier than the next one. Running
// transitions, queued events or an undelivered exit need that next frame, so they rule out a
// longer sleep.
double Engine::idleWakeMs() const {
    const double next = frameTime(frames_);
    const double limit = backend_.idleWaitLimitMs();
    // Only after a frame in which every frame listener was quiet.
    if (limit <= 0 || transitions_.count() > 0 || !events_.empty() ||
        (isExitRequested_ && !isExitDelivered_)) {
        return next;
    }
    double wake = nowMs_ + limit;
    if (const auto timer = timers_.nextDueMs()) {
        wake = std::min(wake, *timer);
    }
    // A timer fires on the first frame at or after its time.
    const double n = std::ceil(wake * fps_ / 1000.0 - 1e-9);
    return std::max(next, frameTime(static_cast<std::uint64_t>(std::max(0.0, n))));
}

int Engine::run() {
    try {
        while (!(isExitRequested_ && isExitDelivered_)) {
            if (wasIdle_) {
                // Cleared before the wait, so input that arrives ahead of the next frame leads to
                // the ordinary short wait and that frame, not back to the long sleep.
                wasIdle_ = false;
                const double wake = idleWakeMs();
                if (backend_.nowMs() < wake && wake > frameTime(frames_)) {
                    // Input wakes it early; either way the frame due next runs then.
                    backend_.waitForInputUntilMs(wake);
                }
            }
            const double due = frameTime(frames_);
            fillGapWithIdleWork();
            if (backend_.nowMs() < due) {
                backend_.waitUntilMs(due);
                // The clock is read again, as the wait may end early.
                continue;
            }
            frameAtOrBefore(backend_.nowMs());
        }
    } catch (const std::exception& e) {
        return stopOnFatal(e);
    }
    return exitCode_;
}

void Engine::frameAtOrBefore(double now) {
    // After a stall, pick up at the present frame instead of racing through the backlog.
    while (frameTime(frames_ + 1) <= now) {
        ++frames_;
    }
    // The frame gets its scheduled time, not the clock's. At 30 fps with frames_ at 10 and the
    // clock at 510 ms, frames 10 to 14 are skipped and frame 15 runs with 500 ms.
    frame(frameTime(frames_));
}

int Engine::stopOnFatal(const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    backend_.platform().showFatalError(e.what());
    // Setting both flags ends the loop without dispatching an exit event, and later calls of
    // step() return 1.
    isExitRequested_ = isExitDelivered_ = true;
    exitCode_ = 1;
    return 1;
}

// Runs at most one frame per call. An empty result means carry on, whether or not a frame was due;
// a value is the exit code.
std::optional<int> Engine::step() {
    if (isExitRequested_ && isExitDelivered_) {
        return exitCode_;
    }
    try {
        // A platform timer may call a little early; half a frame early still counts as due.
        const double now = backend_.nowMs();
        if (now + frameMs() / 2 < frameTime(frames_)) {
            return std::nullopt;
        }
        frameAtOrBefore(std::max(now, frameTime(frames_)));
        fillGapWithIdleWork();
    } catch (const std::exception& e) {
        return stopOnFatal(e);
    }
    if (isExitRequested_ && isExitDelivered_) {
        return exitCode_;
    }
    return std::nullopt;
}

}  // namespace veltis::engine
