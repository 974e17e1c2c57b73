#pragma once
// The frame count and time that timers and transitions keep alike: what is started during a
// frame waits for the next one.

#include <cstdint>

namespace veltis::engine {

class FrameClock {
  public:
    // Marks the start of a frame at nowMs: what is started from here until the next frame
    // waits for that next frame.
    void beginFrame(double nowMs);
    // The frame's step at nowMs; begins the frame itself when beginFrame was not called.
    void step(double nowMs);

    double nowMs() const { return nowMs_; }
    std::uint64_t frame() const { return frame_; }

  private:
    double nowMs_ = 0;
    std::uint64_t frame_ = 0;
    bool isFrameBegun_ = false;
};

}  // namespace veltis::engine
