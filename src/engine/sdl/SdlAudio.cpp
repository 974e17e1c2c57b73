/*
 * Plays sounds and streamed music through SDL_mixer on numbered channels. Loading hands out ids,
 * play ties an id to a channel, and end frees the channel and queues its callback in finished_.
 * update polls the mixer and then runs the queued callbacks, so a channel whose sound has run out
 * stays busy until update sees it. Without an audio device, files still get handles but play
 * returns 0.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace veltis::engine::sdl {

struct SdlAudio::Loaded {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    std::string file;

    ~Loaded() {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
        if (music != nullptr) {
            Mix_FreeMusic(music);
        }
    }
};

namespace {

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside are clamped.
int mixVolume(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio(Directories directories, LogSink log)
    : directories_(std::move(directories)), log_(std::move(log)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_(std::string("audio: no audio device, sounds are off (") + SDL_GetError() + ")");
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_(std::string("audio: no audio device, sounds are off (") + Mix_GetError() + ")");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(channelCount);
    hasDevice_ = true;
}

SdlAudio::~SdlAudio() {
    if (!hasDevice_) {
        return;
    }
    // Playback stops before the samples are freed, and they are freed before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    loaded_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundHandle SdlAudio::loadSound(const std::string& file, BaseDir base) {
    return loadFile(file, base, false);
}

SoundHandle SdlAudio::loadStream(const std::string& file, BaseDir base) {
    return loadFile(file, base, true);
}

SoundHandle SdlAudio::loadFile(const std::string& file, BaseDir base, bool isStream) {
    const auto path = resolvePath(directories_, file, base);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        log_("audio: no sound file " + file);
        return {};
    }
    auto loaded = std::make_unique<Loaded>();
    loaded->file = file;
    // Without a device the file is only checked for, not opened, and the caller gets a handle all
    // the same.
    if (hasDevice_) {
        // Streams stay open and are read while they play; sounds are decoded whole up front.
        if (isStream) {
            loaded->music = Mix_LoadMUS(path->c_str());
        } else {
            loaded->chunk = Mix_LoadWAV(path->c_str());
        }
        if (loaded->music == nullptr && loaded->chunk == nullptr) {
            log_(std::string(isStream ? "audio: cannot open " : "audio: cannot load ") + file + ": " +
                 Mix_GetError());
            return {};
        }
    }
    loaded_[++lastId_] = std::move(loaded);
    return SoundHandle{lastId_};
}

template <typename Fn>
void SdlAudio::forChannels(int channel, Fn fn) {
    // Channel 0 stands for all; a number outside 1..channelCount matches none, which turns the
    // caller into a no-op.
    for (int c = 1; c <= channelCount; ++c) {
        if (channel == 0 || c == channel) {
            fn(c, channels_[static_cast<std::size_t>(c)]);
        }
    }
}

bool SdlAudio::isBusy(int channel) const {
    return channel >= 1 && channel <= channelCount && channels_[static_cast<std::size_t>(channel)].sound != 0;
}

void SdlAudio::applyVolume(int channel) {
    if (!hasDevice_) {
        return;
    }
    const Channel& ch = channels_[static_cast<std::size_t>(channel)];
    // Music has its own volume in the mixer, apart from the channels. Mixer channels count from 0
    // and these from 1, so channel 3 here is 2 there.
    if (ch.isMusic) {
        Mix_VolumeMusic(mixVolume(ch.volume));
    } else {
        Mix_Volume(channel - 1, mixVolume(ch.volume));
    }
}

// Frees a channel. completed is false for an interruption, where the mixer must be halted, and
// true when update found it silent. A channel with no sound is left alone, so a callback is queued
// at most once per play.
void SdlAudio::end(int channel, bool completed) {
    Channel& ch = channels_[static_cast<std::size_t>(channel)];
    if (ch.sound == 0) {
        return;
    }
    if (!completed && hasDevice_) {
        if (ch.isMusic) {
            Mix_HaltMusic();
        } else {
            Mix_HaltChannel(channel - 1);
        }
    }
    ch.sound = 0;
    ch.isMusic = false;
    ch.isPaused = false;
    if (ch.onComplete) {
        finished_.emplace_back(std::move(ch.onComplete), completed);
    }
    ch.onComplete = nullptr;
}

// Returns the channel used, or 0 when nothing was started. Channel 0 in the options picks the
// first free one; a chosen channel that is busy is interrupted and its callback hears false.
int SdlAudio::play(SoundHandle sound, PlayOptions options) {
    const auto it = loaded_.find(sound.id);
    if (!hasDevice_ || it == loaded_.end()) {
        return 0;
    }
    const Loaded& loaded = *it->second;
    const int number = options.channel == 0 ? findFreeChannel(1) : options.channel;
    if (number < 1 || number > channelCount) {
        return 0;
    }
    end(number, false);
    if (loaded.music != nullptr) {
        // One tune at a time: a new one takes over from the old one's channel.
        forChannels(0, [&](int c, Channel& ch) {
            if (ch.isMusic) {
                end(c, false);
            }
        });
    }
    Channel& ch = channels_[static_cast<std::size_t>(number)];
    // Set before applyVolume, which uses it to choose between music and channel volume; the level
    // is then in place before the sound starts.
    ch.isMusic = loaded.music != nullptr;
    applyVolume(number);
    const int fadeMs = static_cast<int>(std::max(0.0, options.fadeInMs));
    int result = 0;
    if (ch.isMusic) {
        // loops counts repeats after the first play. Mixer music takes the number of plays, so
        // loops 2 becomes 3; channels take repeats, so 2 stays 2. A negative value plays
        // endlessly.
        const int times = options.loops < 0 ? -1 : options.loops + 1;
        result =
            fadeMs > 0 ? Mix_FadeInMusic(loaded.music, times, fadeMs) : Mix_PlayMusic(loaded.music, times);
    } else {
        const int loops = options.loops < 0 ? -1 : options.loops;
        result = fadeMs > 0 ? Mix_FadeInChannel(number - 1, loaded.chunk, loops, fadeMs)
                            : Mix_PlayChannel(number - 1, loaded.chunk, loops);
        // A channel start returns the channel number, so 3 would look like an error below; this
        // reduces it to the 0 or -1 of the music calls.
        result = result < 0 ? -1 : 0;
    }
    if (result != 0) {
        log_("audio: cannot play " + loaded.file + ": " + Mix_GetError());
        ch.isMusic = false;
        return 0;
    }
    ch.sound = sound.id;
    ch.isPaused = false;
    ch.onComplete = std::move(options.onComplete);
    return number;
}

void SdlAudio::stop(int channel) {
    forChannels(channel, [&](int c, Channel&) { end(c, false); });
}

void SdlAudio::pause(int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        // A paused sound keeps its channel, so isBusy stays true and findFreeChannel passes over
        // it.
        if (ch.sound == 0 || ch.isPaused) {
            return;
        }
        ch.isPaused = true;
        if (ch.isMusic) {
            Mix_PauseMusic();
        } else {
            Mix_Pause(c - 1);
        }
    });
}

void SdlAudio::resume(int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        if (ch.sound == 0 || !ch.isPaused) {
            return;
        }
        ch.isPaused = false;
        if (ch.isMusic) {
            Mix_ResumeMusic();
        } else {
            Mix_Resume(c - 1);
        }
    });
}

void SdlAudio::setVolume(double volume, int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        ch.volume = std::clamp(volume, 0.0, ch.maxVolume);
        applyVolume(c);
    });
}

double SdlAudio::volume(int channel) const {
    // Asking for all channels reports the volume of channel 1.
    const int c = channel == 0 ? 1 : channel;
    return c >= 1 && c <= channelCount ? channels_[static_cast<std::size_t>(c)].volume : 0;
}

void SdlAudio::setMaxVolume(double volume, int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        ch.maxVolume = std::clamp(volume, 0.0, 1.0);
        // Lowering the limit to 0.5 cuts a volume of 0.8 to 0.5; raising it again does not bring
        // 0.8 back.
        ch.volume = std::min(ch.volume, ch.maxVolume);
        applyVolume(c);
    });
}

bool SdlAudio::isChannelPlaying(int channel) const {
    return isBusy(channel) && !channels_[static_cast<std::size_t>(channel)].isPaused;
}

bool SdlAudio::isChannelPaused(int channel) const {
    return isBusy(channel) && channels_[static_cast<std::size_t>(channel)].isPaused;
}

int SdlAudio::findFreeChannel(int from) const {
    for (int c = std::max(1, from); c <= channelCount; ++c) {
        if (!isBusy(c)) {
            return c;
        }
    }
    return 0;
}

// Paused channels do not count, since they cannot finish until resumed; queued callbacks do, even
// with nothing playing.
bool SdlAudio::isAwaiting() const {
    if (!finished_.empty()) {
        return true;
    }
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const Channel& ch) { return ch.sound != 0 && !ch.isPaused; });
}

bool SdlAudio::update() {
    if (hasDevice_) {
        forChannels(0, [&](int c, Channel& ch) {
            if (ch.sound == 0 || ch.isPaused) {
                return;
            }
            const bool isSounding = ch.isMusic ? Mix_PlayingMusic() != 0 : Mix_Playing(c - 1) != 0;
            if (!isSounding) {
                end(c, true);
            }
        });
    }
    // Moved out first, so callbacks can call play or stop; what those queue waits for the next
    // update. end queues only non-empty callbacks, so fn needs no check.
    auto done = std::move(finished_);
    finished_.clear();
    for (auto& [fn, completed] : done) {
        fn(completed);
    }
    return !done.empty();
}

}  // namespace veltis::engine::sdl
