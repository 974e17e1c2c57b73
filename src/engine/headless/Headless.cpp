/*
 * Runs an engine under a clock that moves when the test says so. Input helpers stamp events with
 * the virtual time and inject them into the backend; they take effect once advance or
 * advanceFrames runs frames. Both of these set the backend's clock to a frame's due time before
 * running it, and clockMs_ is the time the input helpers and the next advance start from. The
 * finders walk the engine's stage parent first, so later results are drawn over earlier ones.
 */
#include "engine/headless/Headless.h"

namespace veltis::engine {

namespace {

// Appends o and its descendants of the given kind that satisfy match. The cast to T is unchecked,
// so kind must be the one that belongs to T, and o must not be null.
template <typename T, typename Match>
void collect(const DisplayObjectPtr& o, ObjectKind kind, const Match& match,
             std::vector<std::shared_ptr<T>>& out) {
    if (o->kind() == kind) {
        auto typed = std::static_pointer_cast<T>(o);
        if (match(*typed)) {
            out.push_back(std::move(typed));
        }
    }
    // ScrollView derives from Group, so the cast below holds for both kinds.
    if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
        for (const auto& c : static_cast<const Group&>(*o).children()) {
            collect<T>(c, kind, match, out);
        }
    }
}

template <typename T>
std::shared_ptr<T> topmostShown(const std::vector<std::shared_ptr<T>>& all) {
    // Searched from the back because the finders list the bottom object first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->isShown()) {
            return *it;
        }
    }
    return nullptr;
}

}  // namespace

// The member order matters: temp_ is declared first, so its path exists when the two folder paths
// are built from it. The folders, the resources and the font metrics are all set up before the
// engine is created from them.
Headless::Headless(HeadlessOptions options)
    : documents_(temp_.path() / "documents"), caches_(temp_.path() / "caches"), backend_(options.device) {
    std::filesystem::create_directories(documents_);
    std::filesystem::create_directories(caches_);
    std::filesystem::path resources = options.resourceDir;
    if (resources.empty()) {
        resources = temp_.path() / "resources";
        std::filesystem::create_directories(resources);
    }
    if (options.fontMetrics) {
        backend_.useFontMetrics(options.fontMetrics);
    }
    EngineConfig config;
    config.directories = Directories{resources, documents_, caches_};
    config.fps = options.fps;
    config.randomSeed = options.randomSeed;
    engine_ = std::make_unique<Engine>(backend_, std::move(config));
}

// Members are destroyed in reverse order of declaration, so the engine goes before the backend it
// was built on, and the temporary folder goes last.
Headless::~Headless() = default;

void Headless::forgetRecords() {
    audio().forgetPlayed();
    analytics().forgetEvents();
    alerts().forgetClosed();
    http().forgetSettled();
    platform().forgetOpenedAndUnhandled();
}

// A negative ms counts as 0, which can still run a frame that is due right now. The loop ends
// because each frame run raises the engine's frame count, and with it the next due time.
void Headless::advance(double ms) {
    const double target = clockMs_ + std::max(0.0, ms);
    // The test may have changed the tree since the last frame.
    engine_->invalidate();
    while (true) {
        const double t = engine_->frameTime(engine_->frameCount());
        // The small slack lets a frame due exactly at the target run now even when rounding puts
        // its time a hair above.
        if (t > target + 1e-9) {
            break;
        }
        backend_.setClock(t);
        engine_->frame(t);
    }
    // The clock stops at the target even between two frames, so two calls of 10 ms add up to 20
    // ms.
    clockMs_ = target;
    backend_.setClock(target);
}

void Headless::advanceFrames(int count) {
    engine_->invalidate();
    for (int i = 0; i < count; ++i) {
        const double t = engine_->frameTime(engine_->frameCount());
        // Unlike advance, this leaves the clock on a frame's time; the maximum keeps it from going
        // backwards.
        clockMs_ = std::max(clockMs_, t);
        backend_.setClock(t);
        engine_->frame(t);
    }
}

void Headless::wheel(double x, double y, double dy) {
    backend_.inject(clockMs_, WheelEvent{x, y, dy, clockMs_});
}

void Headless::touch(TouchPhase phase, double x, double y, int id) {
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.time = clockMs_;
    e.id = id;
    backend_.inject(clockMs_, e);
}

// Both phases carry the same time, and the order of the two calls is what makes them a tap.
void Headless::tapAt(double x, double y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
}

bool Headless::tap(const DisplayObject& object) {
    if (!object.isShown()) {
        return false;
    }
    const Bounds b = object.contentBounds();
    if (b.isEmpty) {
        return false;
    }
    // A box from 10 to 30 across and 40 to 60 down is touched at (20, 50). The touch is a plain
    // one at that point and does not name the object.
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
}

// Injects the whole gesture at once with times in the future, without moving the clock. Positions
// are interpolated by time: a swipe from x 0 to x 100 over 100 ms is at x 40 after 40 ms.
void Headless::swipe(double x1, double y1, double x2, double y2, double durationMs, int id) {
    const double start = clockMs_;
    const double end = start + std::max(0.0, durationMs);
    auto at = [&](TouchPhase phase, double time) {
        const double f = end > start ? (time - start) / (end - start) : 1;
        TouchEvent e;
        e.phase = phase;
        e.x = x1 + (x2 - x1) * f;
        e.y = y1 + (y2 - y1) * f;
        e.time = time;
        e.id = id;
        backend_.inject(time, e);
    };
    at(TouchPhase::Began, start);
    // Moves go strictly between the first and last event, which have their own calls. With frames
    // due at 0, 40, 80 and 120, a swipe from 0 to 100 moves at 40 and 80.
    for (std::uint64_t n = engine_->frameCount();; ++n) {
        const double t = engine_->frameTime(n);
        if (t >= end) {
            break;
        }
        if (t > start) {
            at(TouchPhase::Moved, t);
        }
    }
    at(TouchPhase::Ended, end);
}

void Headless::key(const std::string& keyName, KeyPhase phase, bool isShift) {
    backend_.inject(clockMs_, KeyEvent{keyName, phase, isShift});
}

// Down and up share one clock time, so no frame runs between them.
void Headless::pressKey(const std::string& keyName, bool isShift) {
    key(keyName, KeyPhase::Down, isShift);
    key(keyName, KeyPhase::Up, isShift);
}

void Headless::controllerButton(ControllerButton button, KeyPhase phase) {
    backend_.inject(clockMs_, keyForControllerButton(button, phase));
}

void Headless::pressButton(ControllerButton button) {
    controllerButton(button, KeyPhase::Down);
    controllerButton(button, KeyPhase::Up);
}

void Headless::sendSystemEvent(SystemEventType type) {
    backend_.inject(clockMs_, SystemEvent{type});
}

void Headless::deliverNotification(NotificationEvent event) {
    backend_.inject(clockMs_, std::move(event));
}

std::vector<std::shared_ptr<Image>> Headless::findImages(const std::string& file) const {
    std::vector<std::shared_ptr<Image>> out;
    collect<Image>(
        engine_->stagePtr(), ObjectKind::Image, [&](const Image& i) { return i.file() == file; }, out);
    return out;
}

std::vector<std::shared_ptr<Text>> Headless::findTexts(const std::string& text) const {
    std::vector<std::shared_ptr<Text>> out;
    collect<Text>(
        engine_->stagePtr(), ObjectKind::Text, [&](const Text& t) { return t.text() == text; }, out);
    return out;
}

std::vector<DisplayObjectPtr> Headless::findNamed(const std::string& name) const {
    std::vector<DisplayObjectPtr> out;
    // A std::function, because a lambda has to be reachable by a name it can capture in order to
    // call itself. It does not use collect, which looks for a single kind, while a name can be on
    // an object of any kind, the stage included.
    std::function<void(const DisplayObjectPtr&)> walk = [&](const DisplayObjectPtr& o) {
        if (o->name == name) {
            out.push_back(o);
        }
        if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
            for (const auto& c : static_cast<const Group&>(*o).children()) {
                walk(c);
            }
        }
    };
    walk(engine_->stagePtr());
    return out;
}

std::shared_ptr<Image> Headless::findShownImage(const std::string& file) const {
    return topmostShown(findImages(file));
}
std::shared_ptr<Text> Headless::findShownText(const std::string& text) const {
    return topmostShown(findTexts(text));
}

bool Headless::documentExists(const std::string& name) const {
    return engine_->doesFileExist(name, BaseDir::Documents);
}

// Reads through the engine's own store rather than opening the file here, so the test sees what
// the game would load.
std::optional<nlohmann::json> Headless::loadDocument(const std::string& name) const {
    return engine_->store().loadTable(name);
}

}  // namespace veltis::engine
