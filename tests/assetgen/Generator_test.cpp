// The generator's own pieces: colours, file names, tinting, WAV encoding, lettering, the music's
// loop seam, and that every run draws the same pixels.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "assetgen/Draw.h"
#include "assetgen/Lettering.h"
#include "assetgen/Music.h"
#include "assetgen/Picture.h"
#include "assetgen/Pictures.h"
#include "assetgen/Synth.h"
#include "assetgen/Wav.h"

namespace veltis::assetgen {
namespace {

// Each pair of digits is divided by 255, so c9 (201) gives about 0.788. The mixed-case row checks
// that both letter cases read alike.
TEST(Hex, ReadsSixDigitsWithOrWithoutHash) {
    const struct {
        const char* text;
        double r, g, b;
    } cases[] = {{"#000000", 0, 0, 0},
                 {"#ffffff", 1, 1, 1},
                 {"1E4C6F", 0x1e / 255.0, 0x4c / 255.0, 0x6f / 255.0},
                 {"#c9C9c9", 0xc9 / 255.0, 0xc9 / 255.0, 0xc9 / 255.0}};
    for (const auto& c : cases) {
        Rgb v = hex(c.text);
        EXPECT_DOUBLE_EQ(v.r, c.r) << c.text;
        EXPECT_DOUBLE_EQ(v.g, c.g) << c.text;
        EXPECT_DOUBLE_EQ(v.b, c.b) << c.text;
    }
}

// "0x1234" has six characters, so a check of the length alone would let it through; the x has to
// be refused as a digit.
TEST(Hex, RejectsMalformedColours) {
    for (const char* bad : {"", "#fff", "#12345g", "#1234567", "0x1234"})
        EXPECT_THROW(hex(bad), std::invalid_argument) << bad;
}

// Scale 1 leaves the path unchanged. A path without an extension has no place for the suffix, so
// it must throw instead of producing a wrong name.
TEST(VariantPath, InsertsTheScaleBeforeTheExtension) {
    EXPECT_EQ(variantPath("icons/circle.png", 1), "icons/circle.png");
    EXPECT_EQ(variantPath("icons/circle.png", 2), "icons/circle@2x.png");
    EXPECT_EQ(variantPath("tiles/pins/pin-on-small.png", 4), "tiles/pins/pin-on-small@4x.png");
    EXPECT_THROW(variantPath("icons/noextension", 2), std::invalid_argument);
}

TEST(MultiplyByTint, GivesTheTintOnWhiteAndAShadeOfItOnGrey) {
    // Two pixels are enough: the left one is painted white and the right one grey.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1));
    cairo_t* cr = cairo_create(s.get());
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_fill(cr);
    cairo_destroy(cr);
    multiplyByTint(s.get(), hex("#861773"));
    // ARGB32 pixels are native-endian 32-bit words with alpha on top, so shifting by 16, 8 and 0
    // gives red, green and blue on either byte order.
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s.get()));
    EXPECT_EQ(px[0], 0xff861773u);
    // Each channel times 0.6 (153 of 255); that lands near the tint's companion "#500d43".
    EXPECT_EQ((px[1] >> 16) & 0xff, (0x86u * 153 + 127) / 255);
    // Adding 127 before the integer division rounds to nearest: 23 * 153 = 3519 becomes 3646 / 255
    // = 14, where plain division would give 13.
    EXPECT_EQ((px[1] >> 8) & 0xff, (0x17u * 153 + 127) / 255);
    EXPECT_EQ(px[1] & 0xff, (0x73u * 153 + 127) / 255);
    // Red comes out as 80, exactly 0x50, and blue as 69, two above 0x43; hence a tolerance and not
    // equality.
    EXPECT_NEAR((px[1] >> 16) & 0xff, 0x50, 3);
    EXPECT_NEAR(px[1] & 0xff, 0x43, 3);
}

TEST(EncodeWav, WritesAPcmHeaderAndClampsInsteadOfWrapping) {
    Pcm pcm;
    pcm.sampleRate = 22050;
    // The last two samples lie outside -1 to 1 on purpose, to force the clamp.
    pcm.samples = {0.0f, 0.5f, 1.5f, -1.5f};
    std::vector<unsigned char> b = encodeWav(pcm);
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    // WAV numbers are stored low byte first; the cast to a signed 16-bit type brings back the sign
    // of negative samples.
    auto le16 = [&](size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(le16(20), 1);   // PCM
    EXPECT_EQ(le16(22), 1);   // mono
    EXPECT_EQ(le16(34), 16);  // bits
    EXPECT_EQ(le16(44), 0);
    EXPECT_EQ(le16(46), 16384);  // 0.5 rounds to 16384 of 32767
    EXPECT_EQ(le16(48), 32767);
    // The clamp is symmetric: -1.5 ends at -32767, not at -32768.
    EXPECT_EQ(le16(50), -32767);
}

TEST(Lettering, KnowsOnlyTheWordmarksLetters) {
    EXPECT_GT(letterWidth('V', 10), 0);
    EXPECT_EQ(letterWidth('I', 10), 0);
    EXPECT_THROW(letterWidth('Z', 10), std::invalid_argument);
    // Two letters of zero width leave only the gap of 3 between them, so the gap is counted once
    // and not after the last letter.
    EXPECT_DOUBLE_EQ(wordWidth("II", 10, 3), 3);
}

TEST(Music, IsAMinuteLongAndSilentAtTheLoopSeam) {
    Pcm music = composeMusic();
    // The duration below divides the sample count by the rate, which is right only for a single
    // channel.
    ASSERT_EQ(music.channels, 1);
    double seconds = static_cast<double>(music.samples.size()) / music.sampleRate;
    EXPECT_NEAR(seconds, kMusicSeconds, 1e-3);
    EXPECT_GE(seconds, 60);
    // Root mean square, the average level of a stretch. The count must be above zero and the
    // stretch must end within the samples.
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += music.samples[i] * music.samples[i];
        return std::sqrt(sum / count);
    };
    // A fiftieth of a second is 20 ms; at 22050 Hz that would be 441 samples.
    const size_t n = music.samples.size(), ms20 = music.sampleRate / 50;
    // Whatever gap a decoder leaves at the seam, the level on either side is near nothing.
    EXPECT_LT(rms(n - ms20, ms20), 1e-3);
    EXPECT_LT(std::fabs(music.samples.front()), 1e-3);
    EXPECT_LT(std::fabs(music.samples.back()), 1e-3);
    // Away from the seam there is music, below clipping.
    EXPECT_GT(rms(n / 2, music.sampleRate), 0.03);
    // The small margin leaves room for rounding in the float samples.
    EXPECT_LE(peakOf(music.samples), 0.7 + 1e-6);
}

TEST(Pictures, DrawTheSamePixelsOnEveryRun) {
    for (const auto& p : allPictures()) {
        // The limit is on the unscaled area: 100 by 100 is still drawn, 101 by 100 is skipped.
        if (p.width * p.height > 100 * 100)
            continue;  // the launch pictures take long under sanitisers
        Surface a = render(p, 2), b = render(p, 2);
        // The stride already reflects the doubled width, but p.height is unscaled, so it needs the
        // factor 2: a picture 40 high has 80 rows to compare.
        size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(a.get())) * p.height * 2;
        EXPECT_EQ(
            std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes),
            0)
            << p.path;
    }
}

}  // namespace
}  // namespace veltis::assetgen
