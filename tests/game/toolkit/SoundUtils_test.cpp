/*
 * Checks the background music's switch and its stored state. The player's wish is kept in the
 * document "backgroundsound" as a one-element array and is separate from what the music channel is
 * doing: shouldPlayBgSound starts the music only if the wish allows it, while pauseBgSound and
 * resumeBgSound change both the wish and the channel. Tests that need an earlier state write the
 * document before creating SoundUtils. A missing or malformed document counts as playing.
 */
#include "game/toolkit/SoundUtils.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"
#include "json/JsonText.h"

using namespace veltis;
using namespace veltis::game;

namespace {

const nlohmann::json kPlaying = nlohmann::json::array({"playing"});
const nlohmann::json kStop = nlohmann::json::array({"stop"});

// Writes the raw text past the store, so that damaged documents can be set up too. The temporary
// stream closes at the end of the statement, and the file is complete before it is read.
void writeDocument(engine::Headless& h, const std::string& name, const std::string& text) {
    std::ofstream(h.documentsDir() / name, std::ios::binary) << text;
}

TEST(SoundUtils, FirstRunStartsTheMusicWithTheFadeIn) {
    engine::Headless h;
    SoundUtils music(h.engine().audio(), h.engine().store());
    // True although nothing has been played yet: this reports the wish, not the channel.
    EXPECT_TRUE(music.isBgSoundPlaying());
    music.shouldPlayBgSound();
    ASSERT_EQ(h.audio().played().size(), 1u);
    const auto& played = h.audio().played()[0];
    EXPECT_EQ(played.file, "assets/sounds/puzzle-1-a.mp3");
    EXPECT_TRUE(played.isStream);
    EXPECT_EQ(played.channel, 30);
    EXPECT_EQ(played.loops, -1);
    EXPECT_DOUBLE_EQ(played.fadeInMs, 5000);
    EXPECT_DOUBLE_EQ(h.audio().volume(30), 0.2);
    EXPECT_EQ(h.loadDocument("backgroundsound"), kPlaying);
}

TEST(SoundUtils, SwitchedOffStaysOffInTheNextRun) {
    engine::Headless h;
    {
        SoundUtils music(h.engine().audio(), h.engine().store());
        music.shouldPlayBgSound();
        music.pauseBgSound();
        // Paused rather than stopped, which is what lets a resume in the same run go on from
        // there.
        EXPECT_TRUE(h.audio().isChannelPaused(30));
        EXPECT_FALSE(music.isBgSoundPlaying());
        EXPECT_EQ(h.loadDocument("backgroundsound"), kStop);
    }
    // A new engine stands for the next run, so the state left by the first is written into its
    // documents by hand.
    engine::Headless next;
    writeDocument(next, "backgroundsound", "[\"stop\"]");
    SoundUtils music(next.engine().audio(), next.engine().store());
    EXPECT_FALSE(music.isBgSoundPlaying());
    music.shouldPlayBgSound();
    EXPECT_TRUE(next.audio().played().empty());
}

TEST(SoundUtils, ResumeInTheSameRunContinuesWithoutStartingAgain) {
    engine::Headless h;
    SoundUtils music(h.engine().audio(), h.engine().store());
    music.shouldPlayBgSound();
    music.pauseBgSound();
    music.resumeBgSound();
    // Still the single record from shouldPlayBgSound: the resume continued the paused channel and
    // added no second start.
    EXPECT_EQ(h.audio().played().size(), 1u);
    EXPECT_TRUE(h.audio().isChannelPlaying(30));
    EXPECT_EQ(h.loadDocument("backgroundsound"), kPlaying);
}

TEST(SoundUtils, ResumeWhenNeverStartedInThisRunStartsWithTheFadeIn) {
    engine::Headless h;
    writeDocument(h, "backgroundsound", "[\"stop\"]");
    SoundUtils music(h.engine().audio(), h.engine().store());
    music.shouldPlayBgSound();
    ASSERT_TRUE(h.audio().played().empty());
    // Nothing was started in this run, so the same call that continues a paused channel has to
    // start the music itself.
    music.resumeBgSound();
    ASSERT_EQ(h.audio().played().size(), 1u);
    EXPECT_DOUBLE_EQ(h.audio().played()[0].fadeInMs, 5000);
    EXPECT_EQ(h.audio().played()[0].channel, 30);
    EXPECT_TRUE(music.isBgSoundPlaying());
}

struct StoredCase {
    const char* text;
    bool isPlaying;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredCase. It shows the file's text when a case fails.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << "file '" << c.text << "'";
}

class StoredState : public testing::TestWithParam<StoredCase> {};

// A stored text other than "playing" reads as off, as ["paused"] does, but an array without a
// text, such as [] or [1], falls back to on.
TEST_P(StoredState, ReadsTheWish) {
    engine::Headless h;
    writeDocument(h, "backgroundsound", GetParam().text);
    SoundUtils music(h.engine().audio(), h.engine().store());
    EXPECT_EQ(music.isBgSoundPlaying(), GetParam().isPlaying);
}

// Unreadable or malformed means playing: the music is on by default.
INSTANTIATE_TEST_SUITE_P(Files, StoredState,
                         testing::Values(StoredCase{"[\"playing\"]", true}, StoredCase{"[\"stop\"]", false},
                                         StoredCase{"[\"stop", true}, StoredCase{"", true},
                                         StoredCase{"{\"state\": \"stop\"}", true}, StoredCase{"[]", true},
                                         StoredCase{"[1]", true}, StoredCase{"[\"paused\"]", false}));

TEST(SoundUtils, ADamagedFileIsSetAsideBeforeTheNextStateIsWritten) {
    // A text cut off inside a string, valid JSON of the wrong shape, and a hundred brackets that
    // are never closed.
    for (const std::string& damaged :
         {std::string("[\"stop"), std::string("{\"state\": 1}"), std::string(100, '[')}) {
        engine::Headless h;
        writeDocument(h, "backgroundsound", damaged);
        SoundUtils music(h.engine().audio(), h.engine().store());
        testing::internal::CaptureStderr();
        // The wish is stored even though no music was started, and this write is what moves the
        // damaged file aside.
        music.pauseBgSound();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.loadDocument("backgroundsound"), kStop) << damaged;
        // The set-aside copy must match byte for byte. If it is missing, the empty fallback
        // differs from the damaged text and the check fails.
        EXPECT_EQ(json::readFile(h.documentsDir() / "backgroundsound-unreadable-1").text.value_or(""),
                  damaged);
        EXPECT_NE(log.find("was set aside as \"backgroundsound-unreadable-1\""), std::string::npos) << log;
    }
}

}  // namespace
