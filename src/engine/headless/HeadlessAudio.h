#pragma once
// A mixer that plays nothing and remembers everything: what was loaded and played, on
// which channel, and the channel volumes. A sound that does not loop ends soundMs after it
// started (0 by default: at the next frame); looping sounds play until stopped.

#include <array>
#include <map>
#include <vector>

#include "engine/services/Audio.h"

namespace veltis::engine {

struct PlayRecord {
    std::string file;
    bool isStream = false;
    int channel = 0;
    int loops = 0;
    double fadeInMs = 0;
    double timeMs = 0;
};

class HeadlessAudio : public Audio {
  public:
    double soundMs = 0;

    void setAmbientMode(bool isAmbient) override { isAmbient_ = isAmbient; }
    SoundHandle loadSound(const std::string& file, BaseDir base) override;
    SoundHandle loadStream(const std::string& file, BaseDir base) override;
    int play(SoundHandle sound, PlayOptions options) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void setVolume(double volume, int channel) override;
    double volume(int channel) const override;
    void setMaxVolume(double volume, int channel) override;
    bool isChannelPlaying(int channel) const override;
    bool isChannelPaused(int channel) const override;
    int findFreeChannel(int from) const override;

    // Loads fail for these file names (a missing sound file).
    void failLoading(const std::string& file) { failing_.push_back(file); }
    bool isAmbient() const { return isAmbient_; }
    const std::vector<PlayRecord>& played() const { return played_; }
    std::vector<std::string> playedFiles() const;
    void forgetPlayed() { played_.clear(); }
    // Ends the sounds whose time is up, calling their completions.
    // True when a sound ended and its completion ran.
    bool update(double nowMs);
    void setNow(double nowMs) { nowMs_ = nowMs; }

  private:
    struct Loaded {
        std::string file;
        bool isStream;
    };
    struct Channel {
        bool isBusy = false, isPaused = false;
        double volume = 1, maxVolume = 1;
        double endMs = 0;  // < 0: never ends by itself
        std::function<void(bool)> onComplete;
    };
    Channel* channelAt(int channel);
    const Channel* channelAt(int channel) const;
    void finish(Channel& channel, bool completed);

    std::map<std::uint64_t, Loaded> loaded_;
    std::uint64_t lastId_ = 0;
    std::array<Channel, channelCount + 1> channels_{};
    std::vector<PlayRecord> played_;
    std::vector<std::string> failing_;
    bool isAmbient_ = false;
    double nowMs_ = 0;
};

}  // namespace veltis::engine
