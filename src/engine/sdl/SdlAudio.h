#pragma once
// The mixer on SDL2_mixer. Sounds load whole and play on mixer channels 1..32; a stream is the
// one music tune, played on the channel it is given (which then belongs to it until it stops),
// with that channel's volume, pause, resume and fade-in. Finished sounds are noticed in
// update(), on the engine thread. When no audio device opens, every call is a no-op (sounds
// still get handles, play answers 0) and that is logged once.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/io/Directories.h"
#include "engine/sdl/SdlLog.h"
#include "engine/services/Audio.h"

namespace veltis::engine::sdl {

class SdlAudio : public Audio {
  public:
    SdlAudio(Directories directories, LogSink log = logToStderr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool hasDevice() const { return hasDevice_; }

    void setAmbientMode(bool isAmbient) override { isAmbient_ = isAmbient; }
    bool isAmbientMode() const { return isAmbient_; }
    SoundHandle loadSound(const std::string& file, BaseDir base = BaseDir::Resource) override;
    SoundHandle loadStream(const std::string& file, BaseDir base = BaseDir::Resource) override;
    int play(SoundHandle sound, PlayOptions options = {}) override;
    void stop(int channel = 0) override;
    void pause(int channel = 0) override;
    void resume(int channel = 0) override;
    void setVolume(double volume, int channel = 0) override;
    double volume(int channel = 0) const override;
    void setMaxVolume(double volume, int channel = 0) override;
    bool isChannelPlaying(int channel) const override;
    bool isChannelPaused(int channel) const override;
    int findFreeChannel(int from = 1) const override;

    // Runs the completions of sounds that ended or were stopped.
    // True when a completion ran.
    bool update();
    // True while update() has an end to watch for or a completion to run.
    bool isAwaiting() const;

  private:
    struct Loaded;
    struct Channel {
        std::uint64_t sound = 0;  // what was last started here; 0: idle
        bool isMusic = false;
        bool isPaused = false;
        double volume = 1, maxVolume = 1;
        std::function<void(bool)> onComplete;
    };
    template <typename Fn>
    void forChannels(int channel, Fn fn);
    SoundHandle loadFile(const std::string& file, BaseDir base, bool isStream);
    bool isBusy(int channel) const;
    void applyVolume(int channel);
    void end(int channel, bool completed);
    void logNoDevice(const char* call);

    Directories directories_;
    LogSink log_;
    bool hasDevice_ = false;
    bool hasLoggedNoDevice_ = false;
    bool isAmbient_ = false;
    std::map<std::uint64_t, std::unique_ptr<Loaded>> loaded_;
    std::uint64_t lastId_ = 0;
    std::array<Channel, channelCount + 1> channels_{};  // [0] unused
    std::vector<std::pair<std::function<void(bool)>, bool>> finished_;
};

}  // namespace veltis::engine::sdl
