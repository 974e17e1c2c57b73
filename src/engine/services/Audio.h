#pragma once
// The audio mixer: short sounds loaded whole, long tunes streamed, numbered channels
// (1..channelCount). Channel 0 in a call means "any free channel" for play and "all
// channels" for the others.

#include <functional>
#include <string>

#include "engine/io/Directories.h"

namespace veltis::engine {

struct SoundHandle {
    std::uint64_t id = 0;  // 0: the file could not be loaded
    explicit operator bool() const { return id != 0; }
    bool operator==(const SoundHandle&) const = default;
};

struct PlayOptions {
    int channel = 0;      // 0: the first free channel
    int loops = 0;        // extra repeats; -1 forever
    double fadeInMs = 0;  // ramp up from silence to the channel volume
    // Called on the engine thread when the sound ends (true) or is stopped (false).
    std::function<void(bool completed)> onComplete;
};

class Audio {
  public:
    static constexpr int channelCount = 32;
    virtual ~Audio() = default;

    // Mixes with the audio of other applications rather than silencing it.
    virtual void setAmbientMode(bool isAmbient) = 0;
    virtual SoundHandle loadSound(const std::string& file, BaseDir base = BaseDir::Resource) = 0;
    virtual SoundHandle loadStream(const std::string& file, BaseDir base = BaseDir::Resource) = 0;
    // The channel used, or 0 when the sound is invalid or no channel is free.
    virtual int play(SoundHandle sound, PlayOptions options = {}) = 0;
    virtual void stop(int channel = 0) = 0;
    virtual void pause(int channel = 0) = 0;
    virtual void resume(int channel = 0) = 0;
    // Volumes in 0..1; a channel's volume never exceeds its maximum.
    virtual void setVolume(double volume, int channel = 0) = 0;
    virtual double volume(int channel = 0) const = 0;
    virtual void setMaxVolume(double volume, int channel = 0) = 0;
    virtual bool isChannelPlaying(int channel) const = 0;
    virtual bool isChannelPaused(int channel) const = 0;
    // 0 when every channel from `from` on is busy.
    virtual int findFreeChannel(int from = 1) const = 0;
};

}  // namespace veltis::engine
