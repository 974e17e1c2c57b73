#pragma once
// Plain pixel loops for the two things a frame is mostly made of, upright fills and
// pictures blitted at their own size: SDL's software blitters spend several nanoseconds a
// pixel on them, these a fraction of that. 32-bit pixels with alpha in the top byte, then
// red, green, blue (SDL's ARGB8888; the alpha byte of the target is left as is).

#include <cstdint>
#include <vector>

namespace veltis::engine::sdl {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // pixels per row
    int width = 0, height = 0;
};

struct PixelSource {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};

// The boxes in reading order (top to bottom, then left to right), each joined with the one
// before it while the box around both holds at most wasteLimit pixels beyond their own: fewer
// and larger parts where each part has a cost of its own (an upload to the page's canvas).
std::vector<PixelBox> joinNearBoxes(std::vector<PixelBox> boxes, long wasteLimit);

// Fills box ∩ clip with the colour at the given opacity (0..255), blending unless opaque.
void fillBox(PixelTarget target, PixelBox box, PixelBox clip, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t alpha);

// Blends the source with its top-left corner at (x, y), within clip, each pixel's colour
// multiplied by the tint and its alpha by the opacity.
void blendPicture(PixelTarget target, PixelSource source, int x, int y, PixelBox clip, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, std::uint8_t alpha);

}  // namespace veltis::engine::sdl
