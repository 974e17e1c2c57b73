/*
 * Moves properties of display objects towards target values, one step a frame. to() only queues an
 * entry stamped with the current time and frame; step picks up entries from earlier frames, waits
 * out their delay, records the starting values and then writes interpolated ones into the object.
 * Finished and cancelled entries leave the list after the moving pass, and only then do
 * completions run, so a callback that starts another transition does not disturb the loop or the
 * erase.
 */
#include "engine/anim/Transitions.h"

#include <algorithm>

namespace veltis::engine {

namespace {

// Indexes Running::from; field and target must map each value to the same property, with Height
// falling to their default branch.
enum Property { X, Y, Alpha, XScale, YScale, Rotation, Width, Height, PropertyCount };

double& field(DisplayObject& o, int p) {
    switch (p) {
        case X:
            return o.x;
        case Y:
            return o.y;
        case Alpha:
            return o.alpha;
        case XScale:
            return o.xScale;
        case YScale:
            return o.yScale;
        case Rotation:
            return o.rotation;
        case Width:
            return o.width;
        default:
            return o.height;
    }
}

const std::optional<double>& target(const TransitionParams& params, int p) {
    switch (p) {
        case X:
            return params.x;
        case Y:
            return params.y;
        case Alpha:
            return params.alpha;
        case XScale:
            return params.xScale;
        case YScale:
            return params.yScale;
        case Rotation:
            return params.rotation;
        case Width:
            return params.width;
        default:
            return params.height;
    }
}

}  // namespace

struct Transitions::Running {
    std::uint64_t id = 0;
    DisplayObjectPtr object;
    TransitionParams params;
    double startMs = 0;
    bool hasBegun = false;
    bool isDone = false;
    std::uint64_t createdFrame = 0;
    double from[PropertyCount] = {};
};

TransitionHandle Transitions::to(DisplayObjectPtr object, TransitionParams params) {
    auto r = std::make_shared<Running>();
    r->id = ++lastId_;
    r->object = std::move(object);
    r->params = std::move(params);
    r->startMs = clock_.nowMs();
    r->createdFrame = clock_.frame();
    running_.push_back(std::move(r));
    return TransitionHandle{lastId_};
}

bool Transitions::cancel(TransitionHandle handle) {
    for (auto& r : running_) {
        if (r->id == handle.id && !r->isDone) {
            r->isDone = true;
            return true;
        }
    }
    return false;
}

void Transitions::cancelAll(const DisplayObject& object) {
    for (auto& r : running_) {
        // Matches by address, and also stops entries still waiting in their delay.
        if (r->object.get() == &object) {
            r->isDone = true;
        }
    }
}

bool Transitions::isRunning(TransitionHandle handle) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->isDone; });
}

void Transitions::beginFrame(double nowMs) {
    clock_.beginFrame(nowMs);
}

bool Transitions::step(double nowMs) {
    clock_.step(nowMs);
    const std::size_t count = running_.size();
    bool isAnyMoved = false;
    std::vector<std::shared_ptr<Running>> ended;
    for (std::size_t i = 0; i < count; ++i) {
        // A copied pointer, not a reference: it is moved into ended below, and a reference would
        // leave a null slot for the erase to dereference.
        auto r = running_[i];
        if (r->isDone || r->createdFrame >= clock_.frame()) {
            continue;
        }
        DisplayObject* o = r->object.get();
        if (o == nullptr || o->isRemoved()) {
            r->isDone = true;  // its object is gone: no completion
            continue;
        }
        const double beginMs = r->startMs + std::max(0.0, r->params.delay);
        if (nowMs < beginMs) {
            continue;
        }
        if (!r->hasBegun) {
            r->hasBegun = true;
            // Read at the first step past the delay, not in to(), so changes made to the object in
            // the meantime become the start.
            for (int p = 0; p < PropertyCount; ++p) {
                r->from[p] = field(*o, p);
            }
        }
        const double time = r->params.time;
        // Started at 1000 with delay 200 and time 500, a step at 1450 gives t = 250 / 500 = 0.5. A
        // time of 0 or less ends in one step and avoids the division.
        const double t = time <= 0 ? 1 : std::min(1.0, (nowMs - beginMs) / time);
        const bool isLast = t >= 1;
        const double eased = isLast ? 1 : (r->params.easing ? r->params.easing(t) : t);
        isAnyMoved = true;
        for (int p = 0; p < PropertyCount; ++p) {
            const auto& to = target(r->params, p);
            if (to) {
                // The last step writes the target itself, so no rounding error remains in the
                // property.
                field(*o, p) = isLast ? *to : r->from[p] + (*to - r->from[p]) * eased;
            }
        }
        if (isLast) {
            r->isDone = true;
            ended.push_back(std::move(r));
        }
    }
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const auto& r) { return r->isDone; }),
                   running_.end());
    for (auto& r : ended) {
        if (r->params.onComplete) {
            r->params.onComplete();
        }
    }
    return isAnyMoved;
}

}  // namespace veltis::engine
