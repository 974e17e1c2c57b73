/*
 * Checks that a sound key leads to the right file being played in the right way. init fills a
 * table with one loaded sound per key, and dispatchSoundWithKey looks the key up and plays that
 * sound on a free channel other than the music's. The headless audio records what was played, and
 * the tests read that record. A sound that fails to load is skipped quietly, whereas an unknown
 * key or a dispatch before init raises FatalError.
 */
#include "game/toolkit/SoundDispatcher.h"

#include <gtest/gtest.h>

#include "core/FatalError.h"
#include "engine/headless/Headless.h"
#include "game/toolkit/SoundUtils.h"

using namespace veltis;
using namespace veltis::game;

namespace {

struct EffectCase {
    const char* key;
    const char* file;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.key << " -> " << c.file;
}

// The table as the screens expect it, written out independently of the dispatcher's own.
const EffectCase kEffects[] = {
    {SoundDispatcher::SOUND_WRONG_CLICK, "clickwrong.wav"},
    {SoundDispatcher::SOUND_HOME_PLAY, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_SETTING, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_GAMECENTER, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_MOREGAME, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_CREDITS, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HOME_MUSIC, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_SETTING_RESETCONFIG, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_SETTING_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_LEVEL, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_LEVELSELECTION_SWIPE, "whip.wav"},
    {SoundDispatcher::SOUND_PROTO_PAUSE, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_PROTO_SKIP, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_HINT_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_STATE_NEXT, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_STATE_REFRESH, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_STATE_QUIT, "cancel-003.wav"},
    {SoundDispatcher::SOUND_CREDITS_BACK, "cancel-003.wav"},
    {SoundDispatcher::SOUND_GAME_RUBIC_CUB, "rubiccube.wav"},
    {SoundDispatcher::SOUND_PINS, "successlow.wav"},
    {SoundDispatcher::SOUND_WIN, "chime.wav"},
    {SoundDispatcher::SOUND_GAME_OVER, "chimeminor.wav"},
    {SoundDispatcher::SOUND_REFRESH_BUTTON, "drevak-windwo2.wav"},
    {SoundDispatcher::SOUND_UNLOCK_ACHIEVEMENT, "171670__tarv__success-2.wav"},
    {SoundDispatcher::SOUND_GAME_WIN, "chime.wav"},
};

// Runs once for each row of kEffects, so a key added to that table is covered without a new test.
class EffectTable : public testing::TestWithParam<EffectCase> {};

TEST_P(EffectTable, KeyPlaysItsFileOnceOnAFreeChannelAtHalfVolume) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    sounds.dispatchSoundWithKey(GetParam().key);
    // An assertion and not an expectation, because the next line reads element 0.
    ASSERT_EQ(h.audio().played().size(), 1u);
    const auto& played = h.audio().played()[0];
    EXPECT_EQ(played.file, std::string("assets/sounds/buttonsound/") + GetParam().file);
    // The effect is held in a field called stream, yet it must be played as a loaded sound and not
    // as a stream.
    EXPECT_FALSE(played.isStream);
    // Zero loops means that the sound is played once and not repeated.
    EXPECT_EQ(played.loops, 0);
    EXPECT_NE(played.channel, SoundUtils::MUSIC_CHANNEL);
    EXPECT_DOUBLE_EQ(h.audio().volume(played.channel), 0.5);
}

INSTANTIATE_TEST_SUITE_P(AllKeys, EffectTable, testing::ValuesIn(kEffects));

TEST(SoundDispatcher, TableHoldsExactlyTheKeysWithTheirConstants) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    EXPECT_TRUE(sounds.isInitialised());
    // Equal sizes together with finding each listed key prove that the two tables hold the same
    // keys; the lookups alone would miss an extra entry in the dispatcher.
    ASSERT_EQ(sounds.effects().size(), std::size(kEffects));
    for (const auto& effect : kEffects) {
        const auto it = sounds.effects().find(effect.key);
        ASSERT_NE(it, sounds.effects().end()) << effect.key;
        EXPECT_FALSE(it->second.disable);
        // A set handle shows that init has already loaded the file, before anything is dispatched.
        EXPECT_TRUE(it->second.stream) << effect.key;
    }
    // The key texts are pinned down too. The two winning sounds have different keys although both
    // play chime.wav.
    EXPECT_STREQ(SoundDispatcher::SOUND_GAME_RUBIC_CUB, "sound_rubiccube");
    EXPECT_STREQ(SoundDispatcher::SOUND_WIN, "sound_win");
    EXPECT_STREQ(SoundDispatcher::SOUND_GAME_WIN, "sound_game_win");
}

TEST(SoundDispatcher, KeysSharingAFileLoadItOnceEach) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    const auto& win = sounds.effects().at(SoundDispatcher::SOUND_WIN);
    const auto& gameWin = sounds.effects().at(SoundDispatcher::SOUND_GAME_WIN);
    EXPECT_EQ(win.title, gameWin.title);
    // The handles differ although the file is the same: loading goes by key, so neither entry
    // depends on the other's handle.
    EXPECT_NE(win.stream, gameWin.stream);
}

TEST(SoundDispatcher, TwoQuickTapsOverlapOnTwoChannels) {
    engine::Headless h;
    // Makes each sound last 400 ms. The clock is not advanced between the two dispatches, so the
    // first is still playing when the second needs a channel.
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
    // Long enough that no effect ends during the loop and gives its channel back.
    h.audio().soundMs = 10000;
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    // Asks for one more effect than there are channels open to effects, which forces the case
    // where none is free.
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
    // Has to come before init, since that is when the files are loaded.
    h.audio().failLoading("assets/sounds/buttonsound/whip.wav");
    SoundDispatcher sounds(h.engine().audio());
    sounds.init();
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_SWIPE);
    sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
    // Only the second dispatch leaves a record: the swipe sound has nothing to play, raises no
    // error and does not hold up the next effect.
    ASSERT_EQ(h.audio().playedFiles(), std::vector<std::string>{"assets/sounds/buttonsound/cancel-003.wav"});
}

TEST(SoundDispatcher, ProgrammingErrorsStopTheGame) {
    engine::Headless h;
    SoundDispatcher sounds(h.engine().audio());
    // This case must run before init is called below, because it needs the dispatcher in its
    // unfilled state. The key is a valid one, so the error can only come from the missing init.
    try {
        sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PINS);
        FAIL() << "played before init";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "SoundDispatcher: sound \"sound_pins\" asked for before init");
    }
    sounds.init();
    try {
        sounds.dispatchSoundWithKey("sound_nothing");
        FAIL() << "played an unknown key";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "SoundDispatcher: no sound effect has the key \"sound_nothing\"");
    }
    // Neither failing call may leave a sound behind: the error is raised before anything reaches
    // the audio.
    EXPECT_TRUE(h.audio().played().empty());
}

}  // namespace
