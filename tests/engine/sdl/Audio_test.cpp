// The mixer with SDL's dummy audio device, and with no device at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SdlTestSupport.h"
#include "engine/headless/TempDir.h"
#include "engine/sdl/SdlAudio.h"

namespace veltis::engine::sdl {
namespace {

// Checks the mixer through its public calls, first with a driver name that cannot be opened and
// then on SDL's dummy device. Commands such as stop() and pause() act at once, while completions,
// the start of a tune whose file was late and the closing of a quiet device are looked for after
// update(). play() returns the channel it took, or 0 when nothing sounds. The last fixture passes
// 0.0 as the mixer's third argument, and its tests see an unused device close on the next
// update(). All three folders are the test data, which these helpers only read from.
Directories testDirectories() {
    return Directories{VELTIS_TEST_DATA_DIR, VELTIS_TEST_DATA_DIR, VELTIS_TEST_DATA_DIR};
}

TEST(AudioWithoutDevice, EveryCallIsAHarmlessNoOpLoggedOnce) {
    // The variable belongs to the whole process and stays set after this test. The fixtures below
    // call useDummyDrivers() before they make their mixers.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> logs;
    SdlAudio audio(testDirectories(), [&](const std::string& line) { logs.push_back(line); });
    EXPECT_FALSE(audio.hasDevice());
    // Handles are still given out without a device, so a caller finds out only from play()
    // returning 0.
    const SoundHandle tap = audio.loadSound("assets/tap.wav");
    const SoundHandle tune = audio.loadStream("assets/tap.wav");
    EXPECT_TRUE(tap);
    EXPECT_TRUE(tune);
    bool called = false;
    EXPECT_EQ(audio.play(tap, {.onComplete = [&](bool) { called = true; }}), 0);
    EXPECT_EQ(audio.play(tune, {.channel = 30, .loops = -1, .fadeInMs = 5000, .onComplete = {}}), 0);
    audio.setVolume(0.2, 30);
    audio.pause(30);
    audio.resume(0);
    audio.stop(0);
    // A sound that never started has no end to report, so even the update leaves the callback
    // alone.
    audio.update();
    EXPECT_FALSE(called);
    EXPECT_FALSE(audio.isChannelPlaying(30));
    EXPECT_FALSE(audio.isChannelPaused(30));
    // The volume is remembered although there is nothing to apply it to.
    EXPECT_DOUBLE_EQ(audio.volume(30), 0.2);
    EXPECT_EQ(audio.findFreeChannel(1), 1);
    // Two plays failed, yet the missing device is logged a single time.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no audio device"), std::string::npos);
}

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        // Comes before the mixer is made, so that it finds the dummy driver.
        useDummyDrivers();
        audio = std::make_unique<SdlAudio>(testDirectories(),
                                           [this](const std::string& l) { logs.push_back(l); });
    }
    // Declared above audio so that it is destroyed after it: the mixer's log callback writes here.
    std::vector<std::string> logs;
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(AudioTest, EffectsTakeFreeChannelsAndStopReportsNotCompleted) {
    ASSERT_TRUE(audio->hasDevice());
    const SoundHandle tap = audio->loadSound("assets/tap.wav");
    ASSERT_TRUE(tap);
    std::vector<bool> ends;
    // With no channel asked for, the lowest free one is taken: 1, then 2, which leaves 3 as the
    // next free. Stopping channel 1 makes it the first choice again.
    EXPECT_EQ(audio->play(tap, {.onComplete = [&](bool done) { ends.push_back(done); }}), 1);
    EXPECT_EQ(audio->play(tap), 2);  // the same effect sounds twice at once
    EXPECT_TRUE(audio->isChannelPlaying(1));
    EXPECT_EQ(audio->findFreeChannel(1), 3);
    audio->stop(1);
    EXPECT_TRUE(ends.empty());  // completions run in the loop's answer step
    audio->update();
    // False means cut off before the end. Only the effect on channel 1 had a callback, so there is
    // one entry.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(audio->isChannelPlaying(1));
    EXPECT_EQ(audio->findFreeChannel(1), 1);
}

TEST_F(AudioTest, MusicStreamOwnsItsChannelWithVolumePauseAndResume) {
    const SoundHandle tune = audio->loadStream("assets/tap.wav");
    ASSERT_TRUE(tune);
    // Set before the tune starts, and kept by the channel when it does. During the five-second
    // fade-in volume() goes on reporting this value, not the momentary loudness.
    audio->setVolume(0.2, 30);
    EXPECT_EQ(audio->play(tune, {.channel = 30, .loops = -1, .fadeInMs = 5000, .onComplete = {}}), 30);
    EXPECT_TRUE(audio->isChannelPlaying(30));
    EXPECT_DOUBLE_EQ(audio->volume(30), 0.2);
    audio->pause(30);
    EXPECT_TRUE(audio->isChannelPaused(30));
    // A paused channel counts as not playing, so the two questions are never both true here.
    EXPECT_FALSE(audio->isChannelPlaying(30));
    audio->update();
    EXPECT_TRUE(audio->isChannelPaused(30));  // a paused tune has not ended
    audio->resume(30);
    EXPECT_TRUE(audio->isChannelPlaying(30));
}

TEST_F(AudioTest, VolumeNeverExceedsTheChannelMaximum) {
    audio->setMaxVolume(0.5, 4);
    audio->setVolume(0.9, 4);
    // 0.9 is cut to the channel's maximum of 0.5. The 0.3 set next lies below it and is taken as
    // it is.
    EXPECT_DOUBLE_EQ(audio->volume(4), 0.5);
    audio->setVolume(0.3, 0);  // every channel
    EXPECT_DOUBLE_EQ(audio->volume(4), 0.3);
    EXPECT_DOUBLE_EQ(audio->volume(7), 0.3);
}

TEST_F(AudioTest, MissingOrUnsafeSoundFilesGiveNoHandle) {
    EXPECT_FALSE(audio->loadSound("assets/none.wav"));
    EXPECT_FALSE(audio->loadSound("../outside.wav"));
    // A stream is checked when it is loaded. The same file passes loadSound() in the next test,
    // since effects are decoded later.
    EXPECT_FALSE(audio->loadStream("assets/pics/half.png"));  // not a sound
    EXPECT_EQ(audio->play(SoundHandle{}), 0);
}

TEST_F(AudioTest, AnEffectThatIsNoSoundFailsOnItsFirstPlay) {
    const SoundHandle bad = audio->loadSound("assets/pics/half.png");
    ASSERT_TRUE(bad);  // effects are only decoded when first played
    // The decoding error shows up here as channel 0 and a log line, so a valid handle does not
    // promise a playable effect.
    EXPECT_EQ(audio->play(bad), 0);
    EXPECT_FALSE(audio->isChannelPlaying(1));
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("cannot load assets/pics/half.png"), std::string::npos);
}

TEST_F(AudioTest, TheDeviceOpensOnTheFirstPlayAndPausesWhileNothingSounds) {
    const SoundHandle tap = audio->loadSound("assets/tap.wav");
    ASSERT_TRUE(tap);
    EXPECT_FALSE(audio->isOpen());  // loading an effect needs no device
    // The endless loop keeps this short effect from ending by itself during the checks. Open and
    // mixing are separate states: pausing or stopping the only sound ends the mixing but leaves
    // the device open.
    ASSERT_EQ(audio->play(tap, {.loops = -1, .fadeInMs = 0, .onComplete = {}}), 1);
    EXPECT_TRUE(audio->isMixing());
    audio->pause(1);
    EXPECT_FALSE(audio->isMixing());
    audio->resume(1);
    EXPECT_TRUE(audio->isMixing());
    audio->stop(1);
    EXPECT_TRUE(audio->isOpen());
    EXPECT_FALSE(audio->isMixing());
}

TEST_F(AudioTest, ALoopingTuneIsNotWaitedFor) {
    const SoundHandle tune = audio->loadStream("assets/tap.wav");
    ASSERT_EQ(audio->play(tune, {.channel = 30, .loops = -1, .fadeInMs = 0, .onComplete = {}}), 30);
    audio->update();
    // The tune has started and is set to loop without end, so there is nothing left to wait for.
    EXPECT_FALSE(audio->isAwaiting());
    EXPECT_TRUE(audio->isChannelPlaying(30));
}

// The browser fetches its sounds after the first frame: until then each is an empty file.
TEST_F(AudioTest, ATuneWhoseFileIsStillAStandInStartsWhenTheFileArrives) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets");
    const auto file = dir.path() / "assets" / "tune.wav";
    const auto arrive = [&] {
        // The empty file is already there, and copy_file would fail on it without
        // overwrite_existing.
        std::filesystem::copy_file(std::filesystem::path(VELTIS_TEST_DATA_DIR) / "assets" / "tap.wav", file,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    for (const bool isPausedMeanwhile : {false, true}) {
        // Emptied again for each round, because the round before filled it.
        std::ofstream(file, std::ios::trunc).close();
        SdlAudio late(Directories{dir.path(), dir.path(), dir.path()}, [](const std::string&) {});
        const SoundHandle tune = late.loadStream("assets/tune.wav");
        ASSERT_TRUE(tune);
        // Returns 0 since nothing sounds yet, but the request is kept with its channel and
        // options, which isAwaiting() shows.
        EXPECT_EQ(late.play(tune, {.channel = 30, .loops = -1, .fadeInMs = 0, .onComplete = {}}), 0);
        EXPECT_TRUE(late.isAwaiting());
        late.update();
        EXPECT_FALSE(late.isChannelPlaying(30)) << "nothing to play yet";
        if (isPausedMeanwhile) {
            late.pause(30);
        }
        arrive();
        late.update();
        // The file alone starts the tune, unless the channel was paused in the meantime.
        EXPECT_EQ(late.isChannelPlaying(30), !isPausedMeanwhile);
        if (isPausedMeanwhile) {
            late.resume(30);
            late.update();
            EXPECT_TRUE(late.isChannelPlaying(30)) << "resumed: it starts";
        }
        late.stop(0);
    }
    // A stand-in that is stopped before its file arrives stays quiet.
    std::ofstream(file, std::ios::trunc).close();
    SdlAudio late(Directories{dir.path(), dir.path(), dir.path()}, [](const std::string&) {});
    const SoundHandle tune = late.loadStream("assets/tune.wav");
    late.play(tune, {.channel = 30, .loops = -1, .fadeInMs = 0, .onComplete = {}});
    // Stopping drops the kept request, so the file that arrives next finds nothing to start.
    late.stop(30);
    arrive();
    late.update();
    EXPECT_FALSE(late.isChannelPlaying(30));
    EXPECT_FALSE(late.isAwaiting());
}

class QuietAudioTest : public ::testing::Test {
  protected:
    QuietAudioTest() {
        useDummyDrivers();
        // The 0.0 does away with the quiet spell, so the tests need not sleep to see the device
        // close.
        audio = std::make_unique<SdlAudio>(
            testDirectories(), [](const std::string&) {}, 0.0);
    }
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(QuietAudioTest, TheDeviceClosesAfterAQuietSpellAndReopensForTheNextSound) {
    const SoundHandle tap = audio->loadSound("assets/tap.wav");
    // Looped, so the first update() surely finds it sounding and must leave the device open.
    ASSERT_EQ(audio->play(tap, {.loops = -1, .fadeInMs = 0, .onComplete = {}}), 1);
    audio->update();
    EXPECT_TRUE(audio->isOpen());  // still sounding
    audio->stop(1);
    audio->update();
    EXPECT_FALSE(audio->isOpen());
    // The handle loaded before the device closed still works after it.
    EXPECT_EQ(audio->play(tap, {.loops = -1, .fadeInMs = 0, .onComplete = {}}), 1);
    EXPECT_TRUE(audio->isMixing());
}

TEST_F(QuietAudioTest, APausedTuneOutlivesTheCloseAndResumes) {
    const SoundHandle tune = audio->loadStream("assets/tap.wav");
    audio->setVolume(0.4, 30);
    ASSERT_EQ(audio->play(tune, {.channel = 30, .loops = -1, .fadeInMs = 0, .onComplete = {}}), 30);
    // A paused stream does not hold the device. Its pause, channel and volume outlive the close,
    // and resume() opens the device again.
    audio->pause(30);
    audio->update();
    EXPECT_FALSE(audio->isOpen());
    EXPECT_TRUE(audio->isChannelPaused(30));
    audio->resume(30);
    EXPECT_TRUE(audio->isMixing());
    EXPECT_TRUE(audio->isChannelPlaying(30));
    EXPECT_DOUBLE_EQ(audio->volume(30), 0.4);
}

TEST_F(QuietAudioTest, APausedEffectKeepsTheDeviceOpen) {
    const SoundHandle tap = audio->loadSound("assets/tap.wav");
    ASSERT_EQ(audio->play(tap, {.loops = -1, .fadeInMs = 0, .onComplete = {}}), 1);
    // Unlike a paused stream, a paused effect keeps the device from being closed, even with no
    // quiet spell to wait out.
    audio->pause(1);
    audio->update();
    EXPECT_TRUE(audio->isOpen());
    EXPECT_FALSE(audio->isMixing());
}

}  // namespace
}  // namespace veltis::engine::sdl
