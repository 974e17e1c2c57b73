// The sound files the game reads: WAV effects with a sane header, no clipping and quiet ends;
// MP3 files that are a clean run of frames of the expected length.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assetgen/Music.h"
#include "assetgen/Sounds.h"
#include "assetgen/Wav.h"

namespace {

// Reads the shipped sound files as bytes, takes their containers apart by hand and checks what is
// inside. Effects go through the RIFF parser, which yields samples for the length, loudness and
// edge checks and for a comparison with freshly generated sound. MP3 files are only walked from
// frame header to frame header, without decoding, and their length follows from the frame count. A
// file that cannot be opened arrives as an empty vector, so it is the later checks that report it.
std::vector<unsigned char> readAll(const std::string& rel) {
    std::ifstream f(std::string(VELTIS_ASSETS_DIR) + "/" + rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Assembles the value from little-endian bytes whatever the host's order: 44 AC 00 00 in hex gives
// 44100. The top byte is widened to unsigned before the shift, since a value of 0x80 or more
// shifted by 24 does not fit a signed int. The caller must make sure that at + 3 is inside the
// buffer.
std::uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// Samples of a stereo file lie interleaved in the one vector, so its size is the number of frames
// times the number of channels. The zero defaults stay when no fmt chunk is found, and the
// callers' format check then fails.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks; ADD_FAILURE on anything malformed.
Wav parseWav(const std::vector<unsigned char>& b, const std::string& name) {
    Wav w;
    // The length test has to come first, because the two strings are built from the first 12
    // bytes.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        ADD_FAILURE() << name << ": not RIFF/WAVE";
        return w;
    }
    // The RIFF size leaves out the tag and the size field itself, so a file of 1044 bytes must
    // state 1036.
    EXPECT_EQ(le32(b, 4), b.size() - 8) << name << ": RIFF size";
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= b.size()) {
        std::string id(b.begin() + at, b.begin() + at + 4);
        std::uint32_t size = le32(b, at + 4);
        // The loop condition only guarantees the 8-byte chunk header. This check covers the
        // payload, so the data loop below stays inside the buffer.
        if (at + 8 + size > b.size()) {
            ADD_FAILURE() << name << ": chunk " << id << " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            fmt = true;
            w.format = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            // The stored byte rate and block size must agree with two bytes per sample: 44100 Hz
            // mono needs 88200 bytes per second and blocks of 2.
            EXPECT_EQ(le32(b, at + 16), static_cast<std::uint32_t>(w.rate * w.channels * 2)) << name;
            EXPECT_EQ(le16(b, at + 20), w.channels * 2) << name;
            w.bits = le16(b, at + 22);
        } else if (id == "data") {
            EXPECT_TRUE(fmt) << name << ": data before fmt";
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le16(b, at + 8 + i)));
        }
        // RIFF pads odd-sized chunks with one byte that the size does not count. A chunk of 5
        // bytes therefore advances by 8 + 5 + 1 = 14; without the pad the next id would be read
        // one byte early.
        at += 8 + size + (size & 1);
    }
    return w;
}

struct Effect {
    const char* path;
    double minSeconds, maxSeconds;
};

const Effect kEffects[] = {
    {"sounds/buttonsound/clickwrong.wav", 0.1, 0.6},
    {"sounds/buttonsound/drevak-windwo2.wav", 0.02, 0.3},
    {"sounds/buttonsound/cancel-003.wav", 0.05, 0.5},
    {"sounds/buttonsound/whip.wav", 0.1, 0.6},
    {"sounds/buttonsound/rubiccube.wav", 0.1, 0.5},
    {"sounds/buttonsound/successlow.wav", 0.2, 1.5},
    {"sounds/buttonsound/chime.wav", 0.5, 3},
    {"sounds/buttonsound/chimeminor.wav", 0.5, 3},
    {"sounds/buttonsound/171670__tarv__success-2.wav", 0.5, 3},
    {"sounds/chime.wav", 0.5, 3},
};

void PrintTo(const Effect& e, std::ostream* os) {
    *os << e.path;
}

class ShippedEffect : public testing::TestWithParam<Effect> {};

// The parser reports structural damage itself; this test then judges the values. Format and
// non-empty samples are asserted, since the remaining checks mean nothing without them and front()
// and back() need at least one sample.
TEST_P(ShippedEffect, IsShortQuietPcmThatNeverClips) {
    const Effect& e = GetParam();
    Wav w = parseWav(readAll(e.path), e.path);
    ASSERT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.channels == 1 || w.channels == 2);
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100 || w.rate == 48000) << w.rate;
    ASSERT_FALSE(w.samples.empty());
    // Dividing by the channel count turns interleaved values into frames: 44100 stereo values at
    // 22050 Hz last one second.
    double seconds = static_cast<double>(w.samples.size()) / w.channels / w.rate;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit 16 bits.
    for (std::int16_t s : w.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767 * 0.8) << "too loud or clipped";
    EXPECT_GT(peak, 32767 * 0.15) << "barely audible";
    // Starting or stopping on a large sample would click.
    EXPECT_LT(std::abs(w.samples.front()), 300);
    EXPECT_LT(std::abs(w.samples.back()), 300);
}

// Looks the effect up by path among the generator's sounds and returns after the first match, so
// reaching the end of the loop means that no sound has this path.
TEST_P(ShippedEffect, MatchesWhatTheGeneratorMakesNow) {
    const Effect& e = GetParam();
    for (const auto& sound : veltis::assetgen::allSounds()) {
        if (sound.path != e.path)
            continue;
        Wav shipped = parseWav(readAll(e.path), e.path);
        // The generated sound is encoded and parsed again, so both sides pass through the same
        // 16-bit conversion before they are compared.
        Wav made = parseWav(veltis::assetgen::encodeWav(sound.make()), "generated");
        EXPECT_EQ(shipped.rate, made.rate);
        EXPECT_EQ(shipped.channels, made.channels);
        // The loop indexes both vectors by the generated length, so a difference in size must stop
        // the test here.
        ASSERT_EQ(shipped.samples.size(), made.samples.size()) << e.path << ": run assetgen";
        int worst = 0;
        for (size_t i = 0; i < made.samples.size(); ++i)
            worst = std::max(worst, std::abs(shipped.samples[i] - made.samples[i]));
        EXPECT_LE(worst, 1) << e.path << ": run assetgen";
        return;
    }
    ADD_FAILURE() << "the generator makes no " << e.path;
}

INSTANTIATE_TEST_SUITE_P(All, ShippedEffect, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) {
                             // The whole path goes into the name, which keeps "sounds/chime.wav"
                             // apart from "sounds/buttonsound/chime.wav".
                             std::string name = info.param.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The bit rate is taken from the second frame onwards, so it stays 0 for a stream of one frame or
// none. The sample rate is that of the last frame walked.
struct Mp3Stream {
    int frames = 0;
    int kbps = 0;
    int rate = 0;
    bool clean = true;  // every byte after the tags belongs to a frame
};

// MPEG-1 Layer III frames only, which is what the encoder writes.
Mp3Stream walkMp3(const std::vector<unsigned char>& b) {
    static const int kRates[] = {44100, 48000, 32000, 0};
    // Indexed by the four bit-rate bits of the header. The zeros at both ends stand for the
    // free-format and the forbidden index, and the walk treats either as not clean.
    static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    Mp3Stream s;
    size_t at = 0;
    // An ID3v2 tag stores its length in four bytes of 7 bits each, without its own 10-byte header.
    // Bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at 267.
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    while (at + 4 <= b.size()) {
        // An ID3v1 tag is exactly the last 128 bytes, so "TAG" at any other distance from the end
        // is not accepted as one.
        if (b[at] == 'T' && b[at + 1] == 'A' && b[at + 2] == 'G' && b.size() - at == 128)
            break;
        // The mask drops the lowest bit, which only tells whether the frame carries a checksum, so
        // both FA and FB pass.
        bool sync = b[at] == 0xff && (b[at + 1] & 0xfe) == 0xfa;  // MPEG-1, Layer III
        int kbps = kKbps[b[at + 2] >> 4], rate = kRates[(b[at + 2] >> 2) & 3];
        if (!sync || kbps == 0 || rate == 0) {
            s.clean = false;
            break;
        }
        // A Layer III frame of 1152 samples takes 144 * bits per second / sample rate bytes,
        // rounded down, plus one if the padding bit is set. At 128 kbps and 44100 Hz that is 417
        // or 418 bytes. The next header must lie exactly there.
        size_t length = 144000 * kbps / rate + ((b[at + 2] >> 1) & 1);
        // The first frame may be the encoder's information frame; the rest carry the stream's rate.
        if (s.frames > 0) {
            if (s.kbps == 0)
                s.kbps = kbps;
            if (kbps != s.kbps)
                s.clean = false;
        }
        s.rate = rate;
        ++s.frames;
        at += length;
    }
    // A truncated last frame pushes the position past the end. The unsigned subtraction then wraps
    // to a huge number, not 128, so the stream is marked unclean as intended.
    if (at != b.size() && !(b.size() - at == 128))
        s.clean = false;
    return s;
}

TEST(ShippedMusic, IsAMinuteOrMoreOfCleanMp3) {
    Mp3Stream s = walkMp3(readAll("sounds/puzzle-1-a.mp3"));
    EXPECT_TRUE(s.clean);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_LE(s.kbps, 128) << "keep the download small";
    // Each frame stands for 1152 samples, so at 44100 Hz it takes 2297 frames to reach 60 seconds.
    double seconds = s.frames * 1152.0 / s.rate;
    EXPECT_GE(seconds, 60.0);
    // The encoder adds an information frame and pads the last frame, no more.
    EXPECT_NEAR(seconds, veltis::assetgen::kMusicSeconds, 0.1) << "run assetgen";
}

TEST(ShippedReminderSound, IsAShortCleanMp3) {
    Mp3Stream s = walkMp3(readAll("sounds/success.mp3"));
    EXPECT_TRUE(s.clean);
    // The rate stays 0 when no frame was found, so it is asserted before it is used as a divisor.
    ASSERT_GT(s.rate, 0);
    double seconds = s.frames * 1152.0 / s.rate;
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 5.0);
}

TEST(ShippedSounds, GeneratorMakesExactlyTheNamedSounds) {
    std::set<std::string> named = {"sounds/puzzle-1-a.mp3", "sounds/success.mp3"};
    for (const Effect& e : kEffects)
        named.insert(e.path);
    // The two MP3 files are expected from the same generator list as the effects, which is why
    // they are added to the table's paths by hand above.
    std::set<std::string> made;
    for (const auto& s : veltis::assetgen::allSounds())
        made.insert(s.path);
    EXPECT_EQ(named, made);
}

}  // namespace
