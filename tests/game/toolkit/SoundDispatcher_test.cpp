/*
 * Checks the table of sound effects and how its keys are played, against the headless audio that
 * records what was played. init loads the table and has to run before dispatchSoundWithKey, which
 * then plays the key's file on a free channel other than the music's. The tests separate two kinds
 * of failure: a file that cannot be loaded or a lack of free channels just stays silent, while a
 * call before init or an unknown key throws FatalError. One test also scans the source tree, so
 * that a key named in code cannot be absent from the table.
 */
#include "game/toolkit/SoundDispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "core/FatalError.h"
#include "engine/headless/Headless.h"
#include "game/toolkit/SoundUtils.h"

using namespace veltis;
using namespace veltis::game;

namespace {

namespace fs = std::filesystem;

// Every "sound_..." text in the game's sources: the keys the code can ask for.
std::set<std::string> keysInSources() {
    // Group 1 holds the key without its quotes. A bare "sound_" does not match, since at least one
    // more character is needed. The files are read as plain text, so a quoted key inside a comment
    // counts too.
    const std::regex key("\"(sound_[a-z0-9_]+)\"");
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(VELTIS_SOURCE_DIR)) {
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator();
             ++it) {
            keys.insert((*it)[1].str());
        }
    }
    return keys;
}

TEST(SoundDispatcher, EveryKeyTheCodeNamesIsInTheTable) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    EXPECT_TRUE(sounds.isInitialised());
    const auto keys = keysInSources();
    // With an empty set the loop below would pass without having checked a key.
    ASSERT_FALSE(keys.empty());
    for (const auto& key : keys) {
        EXPECT_TRUE(sounds.effects().count(key)) << key << " is named in the code but has no sound";
    }
    // These pin the texts themselves, as a constant's name and its key can be spelled differently,
    // as here.
    EXPECT_STREQ(SoundDispatcher::SOUND_GAME_RUBIC_CUB, "sound_rubiccube");
    EXPECT_STREQ(SoundDispatcher::SOUND_WIN, "sound_win");
    EXPECT_STREQ(SoundDispatcher::SOUND_GAME_WIN, "sound_game_win");
}

TEST(SoundDispatcher, EveryKeyPlaysAShippedFileOnceOnAFreeChannelAtHalfVolume) {
    engine::HeadlessOptions shipped;
    // Titles already start with the assets folder, so the resource root is its parent.
    shipped.resourceDir = VELTIS_ASSETS_DIR "/..";
    engine::Headless h(shipped);
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    ASSERT_FALSE(sounds.effects().empty());
    for (const auto& [key, effect] : sounds.effects()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(effect.disable);
        // stream is the handle of the loaded sound, not a flag: two keys on one file hold
        // different values, as KeysSharingAFileLoadItOnceEach shows. Playback is therefore still
        // expected with isStream false.
        EXPECT_TRUE(effect.stream);
        // rfind with position 0 can match only at the start, so a result of 0 means the title
        // begins with the folder.
        EXPECT_EQ(effect.title.rfind(SoundDispatcher::SOUND_FOLDER, 0), 0u) << effect.title;
        EXPECT_TRUE(fs::is_regular_file(fs::path(VELTIS_ASSETS_DIR) / ".." / effect.title))
            << effect.title << " is not shipped";
        // The count is taken per key because the record of played sounds grows over the whole
        // loop.
        const std::size_t before = h.audio().played().size();
        sounds.dispatchSoundWithKey(key);
        ASSERT_EQ(h.audio().played().size(), before + 1);
        const auto& played = h.audio().played().back();
        EXPECT_EQ(played.file, effect.title);
        EXPECT_FALSE(played.isStream);
        EXPECT_EQ(played.loops, 0);
        EXPECT_NE(played.channel, SoundUtils::MUSIC_CHANNEL);
        EXPECT_DOUBLE_EQ(h.audio().volume(played.channel), 0.5);
        // Gives the effect time to end before the next key. Effects still sounding would hold
        // their channels and could leave none free.
        h.advance(5000);
    }
}

TEST(SoundDispatcher, KeysSharingAFileLoadItOnceEach) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    const auto& win = sounds.effects().at(SoundDispatcher::SOUND_WIN);
    const auto& gameWin = sounds.effects().at(SoundDispatcher::SOUND_GAME_WIN);
    EXPECT_EQ(win.title, gameWin.title);
    EXPECT_NE(win.stream, gameWin.stream);
}

TEST(SoundDispatcher, TwoQuickTapsOverlapOnTwoChannels) {
    engine::Headless h;
    // Simulated time does not move in this test, so the first 400 ms sound is still playing when
    // the second is asked for and cannot give up its channel.
    h.audio().soundMs = 400;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_PLAY);
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_PLAY);
    ASSERT_EQ(h.audio().played().size(), 2u);
    const int first = h.audio().played()[0].channel;
    const int second = h.audio().played()[1].channel;
    EXPECT_NE(first, second);
    EXPECT_TRUE(h.audio().isChannelPlaying(first));
    EXPECT_TRUE(h.audio().isChannelPlaying(second));
}

TEST(SoundDispatcher, EffectsNeverTakeTheMusicChannel) {
    engine::Headless h;
    // Long sounds and no passing time mean that no channel is freed during the loop.
    h.audio().soundMs = 10000;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    for (int i = 0; i < engine::Audio::channelCount; ++i) {
        sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PINS);
    }
    // 31 channels besides the music's: the last effect finds none and is dropped.
    ASSERT_EQ(h.audio().played().size(), static_cast<std::size_t>(engine::Audio::channelCount - 1));
    for (const auto& played : h.audio().played()) {
        EXPECT_NE(played.channel, SoundUtils::MUSIC_CHANNEL);
    }
    EXPECT_FALSE(h.audio().isChannelPlaying(SoundUtils::MUSIC_CHANNEL));
}

TEST(SoundDispatcher, MissingSoundFilePlaysNothingAndOthersStillPlay) {
    engine::Headless h;
    // Has to be set before init, which is where the files are loaded.
    h.audio().failLoading("assets/sounds/buttonsound/whip.wav");
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    // The key stays known although its file failed, so this call returns quietly instead of
    // throwing.
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_SWIPE);
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
    ASSERT_EQ(h.audio().playedFiles(), std::vector<std::string>{"assets/sounds/buttonsound/cancel-003.wav"});
}

TEST(SoundDispatcher, ProgrammingErrorsStopTheGame) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    try {
        // SOUND_PINS is a valid key, so only the absence of init can cause this error.
        sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PINS);
        FAIL() << "played before init";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "SoundDispatcher: sound \"sound_pins\" asked for before init");
    }
    sounds.init();
    try {
        sounds.dispatchSoundWithKey("sound_nothing");
        // FAIL records the failure and returns from the test. It does not throw, so the catch
        // below sees only what the dispatcher throws.
        FAIL() << "played an unknown key";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "SoundDispatcher: no sound effect has the key \"sound_nothing\"");
    }
    EXPECT_TRUE(h.audio().played().empty());
}

}  // namespace
