/*
 * Plays sounds through SDL_mixer and keeps its own record of what each channel holds. Loading a
 * file gives a handle; playing it opens the device if needed, prepares the data and fills in the
 * channel's record. The mixer's callbacks only raise a counter and post an event, so an end is
 * discovered in update(), which compares the records with the mixer, frees the channels and then
 * runs the queued completions. The same update() closes the device after a quiet spell, which
 * frees the decoded data but keeps the handles, and a later play or resume opens it again.
 * Completions run from update() alone, so the engine's loop has to keep calling it.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace veltis::engine::sdl {

// SDL_mixer's entry points. Where the build loads SDL_mixer at run time, the library and the
// codecs it links come in with the first sound instead of at start-up.
// clang-format off
#define VELTIS_MIXER_CALLS(X) \
    X(Mix_AllocateChannels) \
    X(Mix_ChannelFinished) \
    X(Mix_CloseAudio) \
    X(Mix_FadeInChannel) \
    X(Mix_FadeInMusic) \
    X(Mix_FreeChunk) \
    X(Mix_FreeMusic) \
    X(Mix_GetMusicPosition) \
    X(Mix_HaltChannel) \
    X(Mix_HaltMusic) \
    X(Mix_HookMusicFinished) \
    X(Mix_Init) \
    X(Mix_LoadMUS) \
    X(Mix_LoadWAV) \
    X(Mix_OpenAudio) \
    X(Mix_Pause) \
    X(Mix_PauseMusic) \
    X(Mix_PlayChannel) \
    X(Mix_PlayMusic) \
    X(Mix_Playing) \
    X(Mix_PlayingMusic) \
    X(Mix_Quit) \
    X(Mix_Resume) \
    X(Mix_ResumeMusic) \
    X(Mix_SetMusicPosition) \
    X(Mix_Volume) \
    X(Mix_VolumeMusic)
// clang-format on

struct SdlAudio::Mixer {
// One pointer for each entry of the list, with the name and type of SDL_mixer's function, so a
// call through a Mixer reads like a direct call.
#define VELTIS_MIXER_FIELD(name) decltype(&::name) name = nullptr;
    VELTIS_MIXER_CALLS(VELTIS_MIXER_FIELD)
#undef VELTIS_MIXER_FIELD
    void* library = nullptr;

    // The library stays mapped once loaded: unloading gains nothing at exit, and its
    // allocations would lose their names in leak reports.

    // Null, with the reason, when the library cannot be had.
    static std::unique_ptr<Mixer> load([[maybe_unused]] std::string& error) {
        auto mixer = std::make_unique<Mixer>();
#ifdef VELTIS_MIXER_AT_RUN_TIME
        mixer->library = SDL_LoadObject(VELTIS_MIXER_LIBRARY);
        if (mixer->library == nullptr) {
            error = SDL_GetError();
            return nullptr;
        }
#define VELTIS_MIXER_LOAD(name)                                                                 \
    mixer->name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(mixer->library, #name)); \
    if (mixer->name == nullptr) {                                                               \
        error = SDL_GetError();                                                                 \
        return nullptr;                                                                         \
    }
#else
#define VELTIS_MIXER_LOAD(name) mixer->name = &::name;
#endif
        // One step per listed function. In the run-time build a single missing symbol abandons the
        // load, so a Mixer that is returned has all its pointers set.
        VELTIS_MIXER_CALLS(VELTIS_MIXER_LOAD)
#undef VELTIS_MIXER_LOAD
        return mixer;
    }
};

// What stands behind a handle. At most one of chunk and music is set, chosen by isStream; both are
// null until prepare() and again after a close, while the path stays so that the data can be read
// anew.
struct SdlAudio::Loaded {
    std::filesystem::path path;
    std::string file;
    bool isStream = false;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;

    // Only ever holds something while the mixer is loaded.
    void release(const Mixer& mix) {
        if (chunk != nullptr) {
            mix.Mix_FreeChunk(chunk);
            // Cleared because prepare() takes a non-null pointer as ready to play.
            chunk = nullptr;
        }
        if (music != nullptr) {
            mix.Mix_FreeMusic(music);
            music = nullptr;
        }
    }
};

namespace {

// SDL_mixer's end callbacks carry no context, so what they touch is process-wide.
std::atomic<std::uint32_t> wakeEvent{0};
// Only ever grows; update() compares it with the value it saw last.
std::atomic<std::uint64_t> endSignals{0};

// On the mixer's thread (or inside a halt on ours): count the end and wake the loop.
void signalEnd() {
    // Counted before the event is pushed, so a loop woken by the event finds the new value. With
    // no event type registered the end is still counted, but nothing is posted.
    endSignals.fetch_add(1);
    if (const std::uint32_t type = wakeEvent.load(); type != 0) {
        SDL_Event ev;
        SDL_zero(ev);
        ev.type = type;
        SDL_PushEvent(&ev);
    }
}

void onChannelFinished(int) {
    signalEnd();
}
void onMusicFinished() {
    signalEnd();
}

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and 1.5 is clamped first and gives 128.
int mixVolume(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

std::uint32_t SdlAudio::wakeEventType() {
    return wakeEvent.load();
}

SdlAudio::SdlAudio(Directories directories, LogSink log, double closeAfterQuietMs)
    : directories_(std::move(directories)), log_(std::move(log)), closeAfterQuietMs_(closeAfterQuietMs) {}

// Closing uses mix_ and loaded_, so it has to happen before the members go. Completions still
// queued or held by a channel are dropped without a call.
SdlAudio::~SdlAudio() {
    if (state_ == State::Open) {
        close();
    }
}

bool SdlAudio::hasDevice() {
    return open();
}

// Answers whether the device is open, trying to open it from Untried or Closed. A failure on the
// first attempt is final; a failure to reopen leaves the state at Closed, so the next call tries
// again.
bool SdlAudio::open() {
    if (state_ == State::Open || state_ == State::Unavailable) {
        return state_ == State::Open;
    }
    const bool isFirst = state_ == State::Untried;
    const auto fail = [&](const std::string& why) {
        if (isFirst) {
            log_("audio: no audio device, sounds are off (" + why + ")");
            state_ = State::Unavailable;
        } else {
            // It worked before: try again on the next sound.
            log_("audio: cannot reopen the audio device (" + why + ")");
        }
        return false;
    };
    if (!mix_) {
        std::string why;
        mix_ = Mixer::load(why);
        if (!mix_) {
            return fail("no SDL_mixer: " + why);
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(SDL_GetError());
    }
    mix_->Mix_Init(MIX_INIT_MP3);
    if (mix_->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the clean-up calls, which could replace SDL's error text. Mix_GetError is
        // a macro for SDL_GetError, so it needs no entry in the function list.
        const std::string why = Mix_GetError();
        mix_->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // The type is registered once per process and kept across closes, since SDL cannot take one
    // back. If SDL has none left, wakeEvent stays 0.
    if (wakeEvent.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) {
            wakeEvent.store(type);
        }
    }
    // The mixer counts its channels from 0 and the engine from 1, so engine channel c is mixer
    // channel c - 1 in the calls below.
    mix_->Mix_AllocateChannels(channelCount);
    mix_->Mix_ChannelFinished(onChannelFinished);
    mix_->Mix_HookMusicFinished(onMusicFinished);
    state_ = State::Open;
    isDevicePaused_ = false;
    // Volumes set before or during a close live only in channels_, so the new device has to be
    // told.
    for (int c = 1; c <= channelCount; ++c) {
        applyVolume(c);
    }
    // Ends counted up to here belong to an earlier device and must not cause a recheck.
    seenEndSignals_ = endSignals.load();
    return true;
}

// Needs an open device. The channel records are left alone, so a paused tune keeps its sound id
// for resume(), and no completion is queued.
void SdlAudio::close() {
    forChannels(0, [&](int, Channel& ch) {
        // The position has to be read while the tune is still loaded. For a format that cannot
        // tell, the mixer gives a negative value, and resume() then starts from the beginning.
        if (ch.isMusic && ch.sound != 0 && ch.isPaused) {
            const auto it = loaded_.find(ch.sound);
            if (it != loaded_.end() && it->second->music != nullptr) {
                ch.resumeAtSec = mix_->Mix_GetMusicPosition(it->second->music);
            }
        }
    });
    // The callbacks come off first, so that the halts below are not counted as ends.
    mix_->Mix_ChannelFinished(nullptr);
    mix_->Mix_HookMusicFinished(nullptr);
    mix_->Mix_HaltChannel(-1);
    mix_->Mix_HaltMusic();
    // After the halts no channel uses the data any more, and the mixer is still open to free it.
    for (auto& [id, loaded] : loaded_) {
        loaded->release(*mix_);
    }
    mix_->Mix_CloseAudio();
    mix_->Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_ = State::Closed;
    quietSinceMs_ = 0;
    // update() only recomputes this while the device is open, so a value left at true would keep
    // isAwaiting() true for as long as it stays closed.
    isRechecking_ = false;
}

SoundHandle SdlAudio::loadSound(const std::string& file, BaseDir base) {
    return loadFile(file, base, false);
}

SoundHandle SdlAudio::loadStream(const std::string& file, BaseDir base) {
    return loadFile(file, base, true);
}

// Registers a file and returns its handle, or a default one when the file is missing or a stream
// turns out unplayable. Loading the same file twice gives two handles with separate data. Without
// a device a stream is registered unchecked.
SoundHandle SdlAudio::loadFile(const std::string& file, BaseDir base, bool isStream) {
    const auto path = resolvePath(directories_, file, base);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        log_("audio: no sound file " + file);
        return {};
    }
    auto loaded = std::make_unique<Loaded>();
    loaded->path = *path;
    loaded->file = file;
    loaded->isStream = isStream;
    // A tune is loaded just before it plays, so the device opens now and the file is checked;
    // effects wait for their first play.
    if (isStream && open() && !prepare(*loaded) && !isStandIn(*loaded)) {
        // Reached only with the device open and a file that has content but cannot be played. An
        // empty file still gets its handle, so that play() can wait for it.
        return {};
    }
    // Ids start at 1, because 0 marks an idle channel.
    loaded_[++lastId_] = std::move(loaded);
    return SoundHandle{lastId_};
}

// An empty file counts as not yet arrived. If the size cannot be read the answer is false, so the
// file is treated as a real failure.
bool SdlAudio::isStandIn(const Loaded& loaded) const {
    std::error_code ec;
    return std::filesystem::file_size(loaded.path, ec) == 0 && !ec;
}

// Needs an open device, as it calls through mix_. Data already loaded is used again; after a
// failure both pointers stay null, so the next call reads the file once more.
bool SdlAudio::prepare(Loaded& loaded) {
    if (loaded.chunk != nullptr || loaded.music != nullptr) {
        return true;
    }
    // Streams stay open and are read while they play; effects are decoded whole.
    if (loaded.isStream) {
        loaded.music = mix_->Mix_LoadMUS(loaded.path.c_str());
    } else {
        loaded.chunk = mix_->Mix_LoadWAV(loaded.path.c_str());
    }
    if (loaded.music == nullptr && loaded.chunk == nullptr) {
        log_(std::string(loaded.isStream ? "audio: cannot open " : "audio: cannot load ") + loaded.file +
             ": " + Mix_GetError());
        return false;
    }
    return true;
}

// Calls fn with the number and record of one channel, or of each channel from 1 up when channel is
// 0. A number out of range matches nothing, so callers need no check of their own.
template <typename Fn>
void SdlAudio::forChannels(int channel, Fn fn) {
    for (int c = 1; c <= channelCount; ++c) {
        if (channel == 0 || c == channel) {
            fn(c, channels_[static_cast<std::size_t>(c)]);
        }
    }
}

// The range is tested before the array is read, so any number may be passed. A paused channel is
// busy too.
bool SdlAudio::isBusy(int channel) const {
    return channel >= 1 && channel <= channelCount && channels_[static_cast<std::size_t>(channel)].sound != 0;
}

bool SdlAudio::isSounding() const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const Channel& ch) { return ch.sound != 0 && !ch.isPaused; });
}

// Reads the channel records, so callers change those first and call this last.
void SdlAudio::syncDevice() {
    if (state_ != State::Open) {
        return;
    }
    const bool isQuiet = !isSounding();
    if (isQuiet != isDevicePaused_) {
        SDL_PauseAudio(isQuiet ? 1 : 0);
        isDevicePaused_ = isQuiet;
    }
    // The start of a quiet spell is noted once and left alone by later calls; otherwise each call
    // would put off the close in update().
    if (!isQuiet) {
        quietSinceMs_ = 0;
    } else if (quietSinceMs_ == 0) {
        // 0 stands for "not quiet", so a spell that begins at tick 0 is noted as 1.
        quietSinceMs_ = std::max<std::uint64_t>(1, SDL_GetTicks64());
    }
}

// With the device closed the volume simply stays in the record, and open() hands it over later.
void SdlAudio::applyVolume(int channel) {
    if (state_ != State::Open) {
        return;
    }
    const Channel& ch = channels_[static_cast<std::size_t>(channel)];
    if (ch.isMusic) {
        mix_->Mix_VolumeMusic(mixVolume(ch.volume));
    } else {
        mix_->Mix_Volume(channel - 1, mixVolume(ch.volume));
    }
}

// Frees a channel and queues its completion, so no completion runs inside play() or stop(). A
// sound that ran out passes true and needs no halt; one cut short passes false. An idle channel is
// left as it is.
void SdlAudio::end(int channel, bool completed) {
    Channel& ch = channels_[static_cast<std::size_t>(channel)];
    if (ch.sound == 0) {
        return;
    }
    if (!completed && state_ == State::Open) {
        if (ch.isMusic) {
            mix_->Mix_HaltMusic();
        } else {
            mix_->Mix_HaltChannel(channel - 1);
        }
    }
    ch.sound = 0;
    ch.isMusic = false;
    ch.isPaused = false;
    ch.resumeAtSec = -1;
    if (ch.onComplete) {
        finished_.emplace_back(std::move(ch.onComplete), completed);
    }
    // A moved-from std::function may still hold something, and the channel must not report twice.
    ch.onComplete = nullptr;
}

// Returns the channel used. The answer is 0 for an unknown handle, no device, no free channel, a
// number out of range, a sound that cannot start, or a tune that has to wait for its file.
int SdlAudio::play(SoundHandle sound, PlayOptions options) {
    const auto it = loaded_.find(sound.id);
    if (it == loaded_.end() || !open()) {
        return 0;
    }
    Loaded& loaded = *it->second;
    const int number = options.channel == 0 ? findFreeChannel(1) : options.channel;
    if (number < 1 || number > channelCount) {
        return 0;
    }
    // From here the channel's old sound is gone, even if the new one then fails to start.
    end(number, false);
    // A newer sound on the waiting tune's channel, or any other stream, takes its place; the
    // waiting tune's completion is never called.
    if (pendingTune_ && (pendingTune_->options.channel == number || loaded.isStream)) {
        pendingTune_.reset();
    }
    if (!prepare(loaded)) {
        if (loaded.isStream && isStandIn(loaded)) {
            // The chosen number is stored, so stop(), pause() and resume() on it reach the waiting
            // tune. The channel itself stays free meanwhile.
            options.channel = number;
            pendingTune_ = PendingTune{sound, std::move(options)};
        }
        return 0;
    }
    if (loaded.music != nullptr) {
        // One tune at a time: a new one takes over from the old one's channel.
        forChannels(0, [&](int c, Channel& ch) {
            if (ch.isMusic) {
                end(c, false);
            }
        });
    }
    Channel& ch = channels_[static_cast<std::size_t>(number)];
    // Set before applyVolume(), which uses it to choose between the music volume and the
    // channel's.
    ch.isMusic = loaded.music != nullptr;
    applyVolume(number);
    const int fadeMs = static_cast<int>(std::max(0.0, options.fadeInMs));
    int result = 0;
    if (ch.isMusic) {
        // loops counts repeats, but the music calls count plays: 0 becomes 1 and 2 becomes 3. The
        // number is kept because resume() needs it after a close.
        ch.musicTimes = options.loops < 0 ? -1 : options.loops + 1;
        result = fadeMs > 0 ? mix_->Mix_FadeInMusic(loaded.music, ch.musicTimes, fadeMs)
                            : mix_->Mix_PlayMusic(loaded.music, ch.musicTimes);
    } else {
        // The channel calls count repeats themselves, so 2 is passed as 2 and is heard three
        // times.
        const int loops = options.loops < 0 ? -1 : options.loops;
        result = fadeMs > 0 ? mix_->Mix_FadeInChannel(number - 1, loaded.chunk, loops, fadeMs)
                            : mix_->Mix_PlayChannel(number - 1, loaded.chunk, loops);
        result = result < 0 ? -1 : 0;
    }
    if (result != 0) {
        log_("audio: cannot play " + loaded.file + ": " + Mix_GetError());
        // Otherwise a later volume change on this idle channel would go to the music.
        ch.isMusic = false;
        syncDevice();
        return 0;
    }
    ch.sound = sound.id;
    ch.isPaused = false;
    ch.resumeAtSec = -1;
    ch.onComplete = std::move(options.onComplete);
    syncDevice();
    return number;
}

// A tune still waiting for its file is dropped without its completion; sounds on the channels have
// theirs queued with false.
void SdlAudio::stop(int channel) {
    if (pendingTune_ && (channel == 0 || channel == pendingTune_->options.channel)) {
        pendingTune_.reset();
    }
    forChannels(channel, [&](int c, Channel&) { end(c, false); });
    syncDevice();
}

void SdlAudio::pause(int channel) {
    if (pendingTune_ && (channel == 0 || channel == pendingTune_->options.channel)) {
        // A waiting tune has no channel record yet, so its pause is kept with it and holds
        // update() back from starting it.
        pendingTune_->isPaused = true;
    }
    forChannels(channel, [&](int c, Channel& ch) {
        if (ch.sound == 0 || ch.isPaused) {
            return;
        }
        ch.isPaused = true;
        if (state_ != State::Open) {
            return;
        }
        if (ch.isMusic) {
            mix_->Mix_PauseMusic();
        } else {
            mix_->Mix_Pause(c - 1);
        }
    });
    syncDevice();
}

// With the device open the mixer just goes on. After a close the tune is loaded, started and moved
// to its stored position, and a failure to load or start it ends the channel as not completed.
void SdlAudio::resume(int channel) {
    if (pendingTune_ && (channel == 0 || channel == pendingTune_->options.channel)) {
        pendingTune_->isPaused = false;
    }
    forChannels(channel, [&](int c, Channel& ch) {
        if (ch.sound == 0 || !ch.isPaused) {
            return;
        }
        if (state_ == State::Open) {
            ch.isPaused = false;
            if (ch.isMusic) {
                mix_->Mix_ResumeMusic();
            } else {
                mix_->Mix_Resume(c - 1);
            }
            return;
        }
        // Only a paused tune outlives a close: start it again where it was.
        const auto it = loaded_.find(ch.sound);
        // The order matters: prepare() needs the device that open() provides, and has to load the
        // tune again because close() freed it.
        if (!ch.isMusic || it == loaded_.end() || !open() || !prepare(*it->second)) {
            end(c, false);
            return;
        }
        applyVolume(c);
        if (mix_->Mix_PlayMusic(it->second->music, ch.musicTimes) != 0) {
            log_("audio: cannot play " + it->second->file + ": " + Mix_GetError());
            end(c, false);
            return;
        }
        if (ch.resumeAtSec > 0) {
            mix_->Mix_SetMusicPosition(ch.resumeAtSec);
        }
        ch.isPaused = false;
        ch.resumeAtSec = -1;
    });
    syncDevice();
}

// The channel's maximum limits what is stored: with a maximum of 0.5, asking for 0.8 stores 0.5.
void SdlAudio::setVolume(double volume, int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        ch.volume = std::clamp(volume, 0.0, ch.maxVolume);
        applyVolume(c);
    });
}

// Elsewhere channel 0 means all channels; here it answers for channel 1. A number out of range
// gives 0.
double SdlAudio::volume(int channel) const {
    const int c = channel == 0 ? 1 : channel;
    return c >= 1 && c <= channelCount ? channels_[static_cast<std::size_t>(c)].volume : 0;
}

void SdlAudio::setMaxVolume(double volume, int channel) {
    forChannels(channel, [&](int c, Channel& ch) {
        ch.maxVolume = std::clamp(volume, 0.0, 1.0);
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

// Searches upwards without wrapping round, so busy channels from the start number on give 0 even
// when a lower one is free.
int SdlAudio::findFreeChannel(int from) const {
    for (int c = std::max(1, from); c <= channelCount; ++c) {
        if (!isBusy(c)) {
            return c;
        }
    }
    return 0;
}

bool SdlAudio::isAwaiting() const {
    return !finished_.empty() || isRechecking_ || (pendingTune_ && !pendingTune_->isPaused);
}

// Completions run last, so one that calls play() or stop() finds the channel records already
// settled.
bool SdlAudio::update() {
    if (pendingTune_) {
        const auto it = loaded_.find(pendingTune_->sound.id);
        if (it == loaded_.end()) {
            pendingTune_.reset();
        } else if (!pendingTune_->isPaused && !isStandIn(*it->second)) {
            // Taken out before the call, because play() resets pendingTune_ and may set it anew.
            PendingTune tune = std::move(*pendingTune_);
            pendingTune_.reset();
            play(tune.sound, std::move(tune.options));
        }
    }
    if (state_ == State::Open) {
        // Read before the channels are checked: an end that arrives during the check leaves the
        // counter ahead of seenEndSignals_ and is noticed next time.
        const std::uint64_t signals = endSignals.load();
        bool isEnded = false;
        forChannels(0, [&](int c, Channel& ch) {
            if (ch.sound == 0 || ch.isPaused) {
                return;
            }
            const bool isPlaying = ch.isMusic ? mix_->Mix_PlayingMusic() != 0 : mix_->Mix_Playing(c - 1) != 0;
            if (!isPlaying) {
                end(c, true);
                isEnded = true;
            }
        });
        // A signal that matched no end (a halt of ours, or one seen a moment early) is looked
        // at once more on the next frame.
        isRechecking_ = signals != seenEndSignals_ && !isEnded;
        seenEndSignals_ = signals;
        syncDevice();
        // A paused tune can be started again at its position, but a paused effect cannot, so the
        // latter keeps the device open.
        const bool isOnlyPausedTune = std::all_of(channels_.begin(), channels_.end(), [](const Channel& ch) {
            return ch.sound == 0 || (ch.isMusic && ch.isPaused);
        });
        if (quietSinceMs_ != 0 && isOnlyPausedTune &&
            static_cast<double>(SDL_GetTicks64() - quietSinceMs_) >= closeAfterQuietMs_) {
            close();
        }
    }
    // Emptied before the calls: a completion may end further sounds, and those entries wait for
    // the next update() instead of changing the list being walked.
    auto done = std::move(finished_);
    finished_.clear();
    for (auto& [fn, completed] : done) {
        fn(completed);
    }
    return !done.empty();
}

}  // namespace veltis::engine::sdl
