/*
 * Counts frames and keeps the latest time; step opens a frame itself only when beginFrame has not.
 */
#include "engine/anim/FrameClock.h"

namespace veltis::engine {

void FrameClock::beginFrame(double nowMs) {
    nowMs_ = nowMs;
    ++frame_;
    isFrameBegun_ = true;
}

void FrameClock::step(double nowMs) {
    if (!isFrameBegun_) {
        beginFrame(nowMs);
    }
    isFrameBegun_ = false;
    nowMs_ = nowMs;
}

}  // namespace veltis::engine
