/*
 * Checks how colour text becomes channel values and how palette entries are found by index or by
 * name. Expected colours are mostly built with hex2rgb, whose own results are tested first against
 * channel numbers. Many checks compare the addresses of records as well as their channels, because
 * several entries share the same colour and each record points to a companion. Bad input has to
 * end in a FatalError that quotes the value.
 */
#include "core/ColorUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/FatalError.h"

namespace veltis {
namespace {

// Dividing by 255.0 keeps the fraction: 0x77 is 119 and gives about 0.467, where integer division
// would give 0.
Rgb channels(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

struct HexCase {
    std::string text;
    Rgb expected;
};

class Hex2Rgb : public testing::TestWithParam<HexCase> {};

TEST_P(Hex2Rgb, ReadsTheFirstSixDigitsAfterDroppingHashes) {
    EXPECT_EQ(ColorUtils::hex2rgb(GetParam().text), GetParam().expected);
}

// Hashes are dropped wherever they stand, so ##ff#00#80 reads as ff0080, or 255, 0, 128. Whatever
// follows the sixth digit is ignored, be it a space or two more digits, and letter case makes no
// difference.
INSTANTIATE_TEST_SUITE_P(Forms, Hex2Rgb,
                         testing::Values(HexCase{"#000000", channels(0, 0, 0)},
                                         HexCase{"#EEEEEE", channels(238, 238, 238)},
                                         HexCase{"8277b9", channels(0x82, 0x77, 0xb9)},
                                         HexCase{"#8277b9", channels(0x82, 0x77, 0xb9)},
                                         HexCase{"#1E4C6F", channels(0x1e, 0x4c, 0x6f)},
                                         HexCase{"#1e4c6f", channels(0x1e, 0x4c, 0x6f)},
                                         HexCase{"1E4C6F", channels(0x1e, 0x4c, 0x6f)},
                                         HexCase{"#67a900 ", channels(0x67, 0xa9, 0x00)},
                                         HexCase{"#67a900ff", channels(0x67, 0xa9, 0x00)},
                                         HexCase{"##ff#00#80", channels(255, 0, 128)}));

class Hex2RgbRejects : public testing::TestWithParam<std::string> {};

TEST_P(Hex2RgbRejects, StopsNamingTheLiteral) {
    try {
        ColorUtils::hex2rgb(GetParam());
        // FAIL records the failure and returns, so an accepted literal does not fall through as a
        // pass.
        FAIL() << "accepted " << GetParam();
    } catch (const FatalError& e) {
        // The message quotes the text as it was given, with its hashes still in place.
        EXPECT_EQ(std::string(e.what()), "Colour \"" + GetParam() + "\" is not six hexadecimal digits");
    }
}

// The first six characters left after dropping hashes must all be hexadecimal. 0x1E4C6F fails on
// its x and #12 456 on the space inside the six, while ####### has nothing left at all.
INSTANTIATE_TEST_SUITE_P(Malformed, Hex2RgbRejects,
                         testing::Values("", "#", "#fff", "#12345", "0x1E4C6F", "#12 456", "#gg0000",
                                         "#######"));

// googletest builds a fresh fixture for each test, so the record addresses compared within a test
// come from one ColorUtils object.
class Palette : public testing::Test {
  protected:
    ColorUtils colors;
};

// Indexes count from 1. Entries 1 and 2 are each other's companion, so their gradient colours are
// swapped.
TEST_F(Palette, FirstEntriesAndTheirCompanions) {
    EXPECT_EQ(colors.RGBByIndex(1), ColorUtils::hex2rgb("#c9c9c9"));
    EXPECT_EQ(colors.RGBGradientByIndex(1), ColorUtils::hex2rgb("#000000"));
    EXPECT_EQ(colors.RGBGradientByIndex(2), ColorUtils::hex2rgb("#c9c9c9"));
    EXPECT_EQ(colors.RGBByIndex(44), ColorUtils::hex2rgb("#398500"));
}

// Entry 41 takes 40 as its companion and entry 44 takes 39. The address checks at the end pin down
// the record itself, which equal channels alone could not prove.
TEST_F(Palette, CompanionsOf41And44AreNotTheirNeighbours) {
    EXPECT_EQ(colors.RGBGradientByIndex(41), ColorUtils::hex2rgb("#468b0c"));
    EXPECT_EQ(colors.RGBGradientByIndex(44), ColorUtils::hex2rgb("#8fc306"));
    EXPECT_NE(colors.RGBGradientByIndex(41), ColorUtils::hex2rgb("#004b8b"));
    EXPECT_NE(colors.RGBGradientByIndex(44), ColorUtils::hex2rgb("#6abf2b"));
    EXPECT_EQ(colors.recordByIndex(41).gradient, &colors.recordByIndex(40));
    EXPECT_EQ(colors.recordByIndex(44).gradient, &colors.recordByIndex(39));
}

TEST_F(Palette, CompanionsArePairsExceptFor41And44) {
    for (int i = 1; i <= ColorUtils::kPaletteSize; ++i) {
        const ColorRecord& entry = colors.recordByIndex(i);
        ASSERT_NE(entry.gradient, nullptr) << i;
        // Following the companion twice normally leads back to the start. Entries 39 and 40 point
        // at each other, so 41 and 44, which point at them, get no link back.
        const bool borrowed = i == 41 || i == 44;
        EXPECT_EQ(entry.gradient->gradient == &entry, !borrowed) << i;
        // The companion is always another palette entry.
        EXPECT_GE(entry.gradient, &colors.recordByIndex(1)) << i;
        // This range check compares addresses, so it relies on the palette records lying in index
        // order in one block.
        EXPECT_LE(entry.gradient, &colors.recordByIndex(ColorUtils::kPaletteSize)) << i;
    }
    EXPECT_EQ(colors.recordByIndex(42).gradient, &colors.recordByIndex(43));
    EXPECT_EQ(colors.recordByIndex(40).gradient, &colors.recordByIndex(39));
}

// Entries such as 9 and 11 look the same but are separate records, so code that needs to know the
// entry must go by index or address and not by channels.
TEST_F(Palette, EqualChannelsStayDistinctEntries) {
    const int twins[][2] = {{9, 11}, {10, 12}, {13, 15}, {14, 16}};
    for (const auto& twin : twins) {
        EXPECT_EQ(colors.RGBByIndex(twin[0]), colors.RGBByIndex(twin[1]));
        EXPECT_NE(&colors.recordByIndex(twin[0]), &colors.recordByIndex(twin[1]));
    }
}

struct NameCase {
    std::string name;
    int index;  // 0 for colours off the palette
    std::string hex;
};

class PaletteName : public testing::TestWithParam<NameCase> {
  protected:
    ColorUtils colors;
};

TEST_P(PaletteName, GivesItsColour) {
    const NameCase& c = GetParam();
    EXPECT_EQ(colors.RGBByName(c.name), ColorUtils::hex2rgb(c.hex));
    const ColorRecord& record = colors.recordByName(c.name);
    if (c.index > 0) {
        EXPECT_EQ(&record, &colors.recordByIndex(c.index)) << "a copy, not the palette's own record";
    } else {
        // A colour off the palette has no companion, so a caller must test the pointer before
        // following it.
        EXPECT_EQ(record.gradient, nullptr);
        for (int i = 1; i <= ColorUtils::kPaletteSize; ++i) {
            EXPECT_NE(&record, &colors.recordByIndex(i));
        }
    }
}

// The names do not have to describe the colours: orange is entry 34 with #5a1d75, and red2Light is
// entry 23 with #2a4a9d. The rows with index 0 can be looked up by name only.
INSTANTIATE_TEST_SUITE_P(
    Names, PaletteName,
    testing::Values(NameCase{"greenLight", 7, "#59c61d"}, NameCase{"redLight", 13, "#d50808"},
                    NameCase{"white", 1, "#c9c9c9"}, NameCase{"bg", 2, "#000000"},
                    NameCase{"purple2Light", 11, "#bc1a8a"}, NameCase{"orange", 34, "#5a1d75"},
                    NameCase{"red2Light", 23, "#2a4a9d"}, NameCase{"asbsetos", 41, "#0074d7"},
                    NameCase{"clouds", 44, "#398500"}, NameCase{"orangeLighter", 0, "#ffcc00"},
                    NameCase{"blueShadow", 0, "#49556d"}, NameCase{"rectDark", 0, "#000000"},
                    NameCase{"blueGrey", 0, "#8396c0"}, NameCase{"purpleDark", 0, "#3a3456"},
                    NameCase{"whiteDark", 0, "#d1d1d1"}));

TEST_F(Palette, ThirtyFiveNamesArePaletteEntries) {
    const char* names[] = {
        "white",        "bg",        "blueLight", "blueDark",     "greenLight",  "greenDark",  "purple1Light",
        "purple2Light", "redLight",  "redDark",   "yellow2Light", "yellow2Dark", "blue2Light", "red2Light",
        "red2Dark",     "turquoise", "greenSea",  "emerland",     "nephritis",   "peterRiver", "belize",
        "amethyst",     "wisteria",  "sunFlower", "orange",       "carrot",      "pumpkin",    "alizarin",
        "pommeGranate", "silver",    "concrete",  "asbsetos",     "wetAsphalt",  "midnight",   "clouds"};
    // A set of addresses counts distinct records, so reaching 35 shows that no two of these names
    // share an entry.
    std::set<const ColorRecord*> records;
    for (const char* name : names) {
        const ColorRecord* record = &colors.recordByName(name);
        // A companion marks a palette record here, since the named colours off the palette have
        // none.
        EXPECT_NE(record->gradient, nullptr) << name;
        records.insert(record);
    }
    EXPECT_EQ(records.size(), 35u);
}

// Both are #000000, but only entry 2 has a place in the palette and a companion.
TEST_F(Palette, RectDarkIsNotPaletteBlack) {
    EXPECT_EQ(colors.RGBByName("rectDark"), colors.RGBByIndex(2));
    EXPECT_NE(&colors.recordByName("rectDark"), &colors.recordByIndex(2));
}

// Index 0 is refused because counting starts at 1, and 45 is one past the end. Names match by
// exact case: orange is known, Orange is not.
TEST_F(Palette, LookupsOutsideTheTablesStopNamingTheValue) {
    struct Case {
        std::function<void()> lookup;
        std::string message;
    };
    const Case cases[] = {
        {[&] { colors.RGBByIndex(0); }, "Colour index 0 is not in the palette (1 to 44)"},
        {[&] { colors.RGBByIndex(45); }, "Colour index 45 is not in the palette (1 to 44)"},
        {[&] { colors.RGBGradientByIndex(-1); }, "Colour index -1 is not in the palette (1 to 44)"},
        {[&] { colors.RGBByName("Orange"); }, "Colour name \"Orange\" is not known"},
        {[&] { colors.RGBByName(""); }, "Colour name \"\" is not known"},
        {[&] { colors.RGBByName("zzz"); }, "Colour name \"zzz\" is not known"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            // ADD_FAILURE does not return, so the remaining cases still run after one lookup fails
            // to stop.
            ADD_FAILURE() << "no stop for " << c.message;
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace veltis
