#pragma once
// The game's colours: "#RRGGBB" literals turned into channels, the 44-entry palette that tiles
// and pins refer to by colour index (each entry with a companion colour, used for gems and lit
// pins), and the named colours of the screens. Same colour on the board means same index, never
// same channels: entries 9 and 11 look alike and are different colours to the puzzle.
//
// Build one ColorUtils and share it; every record is made once in the constructor and lookups
// neither allocate nor change anything. An index, name or literal outside the tables is a
// programming error and stops the game with a message naming it.

#include <array>
#include <cstddef>
#include <string_view>

namespace veltis {

// Channels in 0..1, in the order the engine's colour setters take them.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ColorRecord {
    Rgb rgb;
    const ColorRecord* gradient = nullptr;  // the companion; none for named colours off the palette
};

class ColorUtils {
  public:
    static constexpr int kPaletteSize = 44;
    static constexpr std::size_t kNameCount = 41;

    ColorUtils();
    // Companions point into this object, so it stays where it was built.
    ColorUtils(const ColorUtils&) = delete;
    ColorUtils& operator=(const ColorUtils&) = delete;

    // "#1E4C6F", "1e4c6f" and "#1E4C6F " all read the same: every '#' is dropped and the first
    // six characters left must be hexadecimal digits; anything after them is ignored.
    static Rgb hex2rgb(std::string_view text);

    // Palette entry 1..44 and its companion.
    Rgb RGBByIndex(int index) const { return recordByIndex(index).rgb; }
    Rgb RGBGradientByIndex(int index) const { return recordByIndex(index).gradient->rgb; }
    // One of the 41 names; 35 of them are palette entries themselves.
    Rgb RGBByName(std::string_view name) const { return recordByName(name).rgb; }

    const ColorRecord& recordByIndex(int index) const;
    const ColorRecord& recordByName(std::string_view name) const;

  private:
    struct Name {
        std::string_view name;
        const ColorRecord* record;
    };

    std::array<ColorRecord, kPaletteSize> colorByIndex_;
    std::array<ColorRecord, 6> offPalette_;
    std::array<Name, kNameCount> colorByName_;  // sorted by name
};

}  // namespace veltis
