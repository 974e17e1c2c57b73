#pragma once
// The mixer on SDL2_mixer. Sounds play on mixer channels 1..32; a stream is the one music
// tune, played on the channel it is given (which then belongs to it until it stops), with that
// channel's volume, pause, resume and fade-in. Finished sounds are noticed in update(), on the
// engine thread; the mixer's own thread only posts an SDL event (wakeEventType()) to wake the
// loop, so nothing polls while a sound plays.
//
// Nothing costs while nothing sounds: the device opens on the first play (or stream load),
// is paused as soon as nothing sounds and closed after a quiet spell, and an effect is decoded
// on its first play and dropped when the device closes. A paused tune survives the close and
// goes on from where it was when resumed. When no audio device opens, every call is a no-op
// (sounds still get handles, play answers 0) and that is logged once.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/io/Directories.h"
#include "engine/sdl/SdlLog.h"
#include "engine/services/Audio.h"

namespace veltis::engine::sdl {

class SdlAudio : public Audio {
  public:
    static constexpr double kCloseAfterQuietMs = 3000;

    SdlAudio(Directories directories, LogSink log = logToStderr,
             double closeAfterQuietMs = kCloseAfterQuietMs);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device when no call has yet.
    bool hasDevice();
    // Whether the device is open now, and whether it is mixing.
    bool isOpen() const { return state_ == State::Open; }
    bool isMixing() const { return state_ == State::Open && !isDevicePaused_; }
    // The SDL event type posted when a sound ends; 0 before the first device opens.
    static std::uint32_t wakeEventType();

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

    // Runs the completions of sounds that ended or were stopped, pauses or closes the idle
    // device. True when a completion ran.
    bool update();
    // True while update() has a completion to run or an end signal to look at again; a
    // playing sound needs no polling, its end wakes the loop.
    bool isAwaiting() const;

  private:
    struct Loaded;
    struct Mixer;
    enum class State { Untried, Open, Closed, Unavailable };
    struct Channel {
        std::uint64_t sound = 0;  // what was last started here; 0: idle
        bool isMusic = false;
        bool isPaused = false;
        int musicTimes = 1;       // the tune's plays, -1 forever
        double resumeAtSec = -1;  // where a tune paused across a close goes on
        double volume = 1, maxVolume = 1;
        std::function<void(bool)> onComplete;
    };
    template <typename Fn>
    void forChannels(int channel, Fn fn);
    SoundHandle loadFile(const std::string& file, BaseDir base, bool isStream);
    bool open();
    void close();
    // Decodes or opens what play needs; false (logged) when the file is not a sound.
    bool prepare(Loaded& loaded);
    void syncDevice();
    bool isSounding() const;
    bool isBusy(int channel) const;
    void applyVolume(int channel);
    void end(int channel, bool completed);

    Directories directories_;
    LogSink log_;
    double closeAfterQuietMs_;
    State state_ = State::Untried;
    bool isDevicePaused_ = false;
    std::uint64_t quietSinceMs_ = 0;  // 0: something sounds
    std::uint64_t seenEndSignals_ = 0;
    bool isRechecking_ = false;
    bool isAmbient_ = false;
    std::unique_ptr<Mixer> mix_;  // declared before what it frees
    std::map<std::uint64_t, std::unique_ptr<Loaded>> loaded_;
    std::uint64_t lastId_ = 0;
    std::array<Channel, channelCount + 1> channels_{};  // [0] unused
    std::vector<std::pair<std::function<void(bool)>, bool>> finished_;
    // A tune asked for while its file is an empty stand-in (the browser fetches sounds after
    // the first frame): it starts from update() once the file has arrived.
    struct PendingTune {
        SoundHandle sound;
        PlayOptions options;
        bool isPaused = false;
    };
    std::optional<PendingTune> pendingTune_;
    bool isStandIn(const Loaded& loaded) const;
};

}  // namespace veltis::engine::sdl
