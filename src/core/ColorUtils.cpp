/*
 * Turns the fixed tables of hex literals and names into ready-made colour records and finds them
 * by index or name. The constructor does the conversion once: hex2rgb parses each literal, palette
 * records get pointers to their companions, and the name table is filled and then sorted. The
 * lookups depend on that work, recordByName above all, whose binary search needs the sorted order.
 * Palette indices count from 1 and array slots from 0, so the code subtracts one wherever an index
 * becomes a slot.
 */
#include "core/ColorUtils.h"

#include <algorithm>
#include <string>

#include "core/FatalError.h"

namespace veltis {

namespace {

struct PaletteEntry {
    std::string_view hex;
    int companion;
};

// Companions pair up, except 41 and 44, which borrow 40 and 39 without being borrowed back.
constexpr std::array<PaletteEntry, ColorUtils::kPaletteSize> kPalette = {{
    {"#c9c9c9", 2},  {"#000000", 1},  {"#ec234d", 4},  {"#bb0032", 3},  {"#22b0f2", 6},  {"#1752b6", 5},
    {"#59c61d", 8},  {"#339100", 7},  {"#bc1a8a", 10}, {"#761056", 9},  {"#bc1a8a", 12}, {"#761056", 11},
    {"#d50808", 14}, {"#9c0100", 13}, {"#d50808", 16}, {"#9c0100", 15}, {"#f54110", 18}, {"#b22600", 17},
    {"#fdd001", 20}, {"#ff7800", 19}, {"#861773", 22}, {"#500d43", 21}, {"#2a4a9d", 24}, {"#14317d", 23},
    {"#8ebb22", 26}, {"#3d6318", 25}, {"#ce8eda", 28}, {"#7143bf", 27}, {"#e6e405", 30}, {"#a3a203", 29},
    {"#e22a44", 32}, {"#b01d32", 31}, {"#7e3d9b", 34}, {"#5a1d75", 33}, {"#33ccff", 36}, {"#0178a0", 35},
    {"#cb2b81", 38}, {"#931667", 37}, {"#8fc306", 40}, {"#468b0c", 39}, {"#0074d7", 40}, {"#004b8b", 43},
    {"#6abf2b", 42}, {"#398500", 39},
}};

// The names are keys only; they say nothing of the hue.
struct PaletteName {
    std::string_view name;
    int index;
};
constexpr std::array<PaletteName, 35> kPaletteNames = {{
    {"white", 1},         {"bg", 2},           {"blueLight", 5},     {"blueDark", 6},      {"greenLight", 7},
    {"greenDark", 8},     {"purple1Light", 9}, {"purple2Light", 11}, {"redLight", 13},     {"redDark", 14},
    {"yellow2Light", 19}, {"yellow2Dark", 20}, {"blue2Light", 21},   {"red2Light", 23},    {"red2Dark", 24},
    {"turquoise", 25},    {"greenSea", 26},    {"emerland", 27},     {"nephritis", 28},    {"peterRiver", 29},
    {"belize", 30},       {"amethyst", 31},    {"wisteria", 32},     {"sunFlower", 33},    {"orange", 34},
    {"carrot", 35},       {"pumpkin", 36},     {"alizarin", 37},     {"pommeGranate", 38}, {"silver", 39},
    {"concrete", 40},     {"asbsetos", 41},    {"wetAsphalt", 42},   {"midnight", 43},     {"clouds", 44},
}};

struct OffPaletteColor {
    std::string_view name;
    std::string_view hex;
};
constexpr std::array<OffPaletteColor, 6> kOffPalette = {{
    {"orangeLighter", "#ffcc00"},
    {"blueShadow", "#49556d"},
    {"rectDark", "#000000"},
    {"blueGrey", "#8396c0"},
    {"purpleDark", "#3a3456"},
    {"whiteDark", "#d1d1d1"},
}};

// Gives the value 0 to 15 of a hexadecimal digit in either case, or -1, which hex2rgb takes as the
// end of the digits. For 'b' it is 1 + 10 = 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// The constructor fills the name table from both lists through one running counter: 35 + 6 must
// equal the 41 slots, or slots would stay empty or be written past the end.
static_assert(kPaletteNames.size() + kOffPalette.size() == ColorUtils::kNameCount);

ColorUtils::ColorUtils() {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        colorByIndex_[i].rgb = hex2rgb(kPalette[i].hex);
        // The companion may not be converted yet (entry 1 points to entry 2), but its address is
        // already fixed, and its channels are filled before the constructor ends.
        colorByIndex_[i].gradient = &colorByIndex_[kPalette[i].companion - 1];
    }
    std::size_t named = 0;
    for (const PaletteName& entry : kPaletteNames) {
        colorByName_[named++] = {entry.name, &colorByIndex_[entry.index - 1]};
    }
    for (std::size_t i = 0; i < kOffPalette.size(); ++i) {
        offPalette_[i].rgb = hex2rgb(kOffPalette[i].hex);
        colorByName_[named++] = {kOffPalette[i].name, &offPalette_[i]};
    }
    // Must come after both loops, and must use the same ordering as the search in recordByName.
    std::sort(colorByName_.begin(), colorByName_.end(),
              [](const Name& a, const Name& b) { return a.name < b.name; });
}

Rgb ColorUtils::hex2rgb(std::string_view text) {
    int channels[3] = {0, 0, 0};
    int digits = 0;
    for (char c : text) {
        if (digits == 6) {
            break;
        }
        if (c == '#') {
            continue;
        }
        const int value = hexDigit(c);
        if (value < 0) {
            break;
        }
        // Two digits make one channel: in "#22b0f2" digits 0 and 1 give 2 * 16 + 2 = 34, the next
        // pair 176 and the last 242.
        channels[digits / 2] = channels[digits / 2] * 16 + value;
        ++digits;
    }
    if (digits < 6) {
        stopGame("Colour \"" + std::string(text) + "\" is not six hexadecimal digits");
    }
    return {channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0};
}

const ColorRecord& ColorUtils::recordByIndex(int index) const {
    // Checked before the cast, since index 0 would otherwise become a huge unsigned slot number.
    if (index < 1 || index > kPaletteSize) {
        stopGame("Colour index " + std::to_string(index) + " is not in the palette (1 to 44)");
    }
    return colorByIndex_[static_cast<std::size_t>(index - 1)];
}

const ColorRecord& ColorUtils::recordByName(std::string_view name) const {
    const auto found =
        std::lower_bound(colorByName_.begin(), colorByName_.end(), name,
                         [](const Name& entry, std::string_view key) { return entry.name < key; });
    // lower_bound gives the first name not less than the key, which for an unknown name is a later
    // name or the end, so the end is ruled out before the entry is read.
    if (found == colorByName_.end() || found->name != name) {
        stopGame("Colour name \"" + std::string(name) + "\" is not known");
    }
    return *found->record;
}

}  // namespace veltis
