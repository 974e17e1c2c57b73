/*
 * Plays sounds as bookkeeping only: loading hands out an id, play fills a channel and records the
 * call, and update ends channels whose time has come. Channels count from 1; in stop, pause,
 * resume and the volume setters 0 means all of them. Each way a sound ends goes through finish,
 * which frees the channel and tells the callback whether it ran to its end.
 */
#include "engine/headless/HeadlessAudio.h"

#include <algorithm>

namespace veltis::engine {

SoundHandle HeadlessAudio::loadSound(const std::string& file, BaseDir) {
    // Names listed in failing_ get an empty handle and use up no id; other names load without a
    // look at the disk.
    if (std::find(failing_.begin(), failing_.end(), file) != failing_.end()) {
        return {};
    }
    loaded_[++lastId_] = Loaded{file, false};
    return SoundHandle{lastId_};
}

SoundHandle HeadlessAudio::loadStream(const std::string& file, BaseDir) {
    if (std::find(failing_.begin(), failing_.end(), file) != failing_.end()) {
        return {};
    }
    loaded_[++lastId_] = Loaded{file, true};
    return SoundHandle{lastId_};
}

// Null for a number outside 1 to channelCount, 0 included, so callers must check.
HeadlessAudio::Channel* HeadlessAudio::channelAt(int channel) {
    return channel >= 1 && channel <= channelCount ? &channels_[static_cast<std::size_t>(channel)] : nullptr;
}

const HeadlessAudio::Channel* HeadlessAudio::channelAt(int channel) const {
    return channel >= 1 && channel <= channelCount ? &channels_[static_cast<std::size_t>(channel)] : nullptr;
}

int HeadlessAudio::play(SoundHandle sound, PlayOptions options) {
    const auto it = loaded_.find(sound.id);
    if (it == loaded_.end()) {
        return 0;
    }
    // When all channels are busy findFreeChannel gives 0, channelAt then gives null, and play
    // returns 0 without recording anything.
    const int number = options.channel == 0 ? findFreeChannel(1) : options.channel;
    Channel* ch = channelAt(number);
    if (ch == nullptr) {
        return 0;
    }
    // A sound already on the channel is cut off, and its callback hears false before the new one
    // is set up.
    if (ch->isBusy) {
        finish(*ch, false);
    }
    ch->isBusy = true;
    ch->isPaused = false;
    // loops counts repeats after the first run, so 2 means three times soundMs. Endless sounds get
    // -1, which update never treats as due.
    ch->endMs = options.loops < 0 ? -1 : nowMs_ + soundMs * (options.loops + 1);
    ch->onComplete = std::move(options.onComplete);
    played_.push_back(
        PlayRecord{it->second.file, it->second.isStream, number, options.loops, options.fadeInMs, nowMs_});
    return number;
}

void HeadlessAudio::finish(Channel& ch, bool completed) {
    ch.isBusy = false;
    ch.isPaused = false;
    // The callback is moved out and the channel freed before the call, so that it can start a new
    // sound on this same channel without losing that sound's callback.
    auto done = std::move(ch.onComplete);
    ch.onComplete = nullptr;
    if (done) {
        done(completed);
    }
}

void HeadlessAudio::stop(int channel) {
    for (int c = 1; c <= channelCount; ++c) {
        if ((channel == 0 || c == channel) && channels_[static_cast<std::size_t>(c)].isBusy) {
            finish(channels_[static_cast<std::size_t>(c)], false);
        }
    }
}

void HeadlessAudio::pause(int channel) {
    for (int c = 1; c <= channelCount; ++c) {
        auto& ch = channels_[static_cast<std::size_t>(c)];
        if ((channel == 0 || c == channel) && ch.isBusy) {
            ch.isPaused = true;
        }
    }
}

void HeadlessAudio::resume(int channel) {
    for (int c = 1; c <= channelCount; ++c) {
        if (channel == 0 || c == channel) {
            channels_[static_cast<std::size_t>(c)].isPaused = false;
        }
    }
}

void HeadlessAudio::setVolume(double volume, int channel) {
    for (int c = 1; c <= channelCount; ++c) {
        auto& ch = channels_[static_cast<std::size_t>(c)];
        if (channel == 0 || c == channel) {
            // The channel's own maximum caps the request: 0.8 with a maximum of 0.5 sets 0.5.
            ch.volume = std::clamp(volume, 0.0, ch.maxVolume);
        }
    }
}

double HeadlessAudio::volume(int channel) const {
    // Channel 0 has no volume of its own, so channel 1 answers for it.
    const Channel* ch = channelAt(channel == 0 ? 1 : channel);
    return ch ? ch->volume : 0;
}

void HeadlessAudio::setMaxVolume(double volume, int channel) {
    for (int c = 1; c <= channelCount; ++c) {
        auto& ch = channels_[static_cast<std::size_t>(c)];
        if (channel == 0 || c == channel) {
            ch.maxVolume = std::clamp(volume, 0.0, 1.0);
            // Lowering the maximum pulls the volume down with it; raising it later does not bring
            // the old volume back.
            ch.volume = std::min(ch.volume, ch.maxVolume);
        }
    }
}

bool HeadlessAudio::isChannelPlaying(int channel) const {
    const Channel* ch = channelAt(channel);
    // A paused channel is still busy, so it is not playing but is not free either.
    return ch && ch->isBusy && !ch->isPaused;
}

bool HeadlessAudio::isChannelPaused(int channel) const {
    const Channel* ch = channelAt(channel);
    return ch && ch->isBusy && ch->isPaused;
}

int HeadlessAudio::findFreeChannel(int from) const {
    for (int c = std::max(1, from); c <= channelCount; ++c) {
        if (!channels_[static_cast<std::size_t>(c)].isBusy) {
            return c;
        }
    }
    return 0;
}

std::vector<std::string> HeadlessAudio::playedFiles() const {
    std::vector<std::string> out;
    for (const auto& p : played_) {
        out.push_back(p.file);
    }
    return out;
}

bool HeadlessAudio::update(double nowMs) {
    // Set before any callback runs, so a sound started from one is timed from this update.
    nowMs_ = nowMs;
    bool isAnyEnded = false;
    for (int c = 1; c <= channelCount; ++c) {
        auto& ch = channels_[static_cast<std::size_t>(c)];
        // Endless and paused sounds are passed over; one due exactly now ends with completed true.
        if (ch.isBusy && !ch.isPaused && ch.endMs >= 0 && ch.endMs <= nowMs) {
            finish(ch, true);
            isAnyEnded = true;
        }
    }
    return isAnyEnded;
}

}  // namespace veltis::engine
