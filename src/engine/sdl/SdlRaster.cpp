/*
 * Writes fills and pictures straight into 32-bit pixel memory and merges lists of boxes into fewer
 * ones. Both drawing functions first cut their box to the clip and the target with clipped() and
 * return when nothing is left, so the loops need no bounds checks. Blending is done per channel in
 * integers: source times alpha plus target times 255 minus alpha, brought back to 0..255 by
 * div255().
 */
#include "engine/sdl/SdlRaster.h"

#include <algorithm>

namespace veltis::engine::sdl {

namespace {

// x / 255 for x in 0..255 * 255, rounded.
inline std::uint32_t div255(std::uint32_t x) {
    // Gives the rounded quotient without a division. For 255 * 255 = 65025: adding 128 gives
    // 65153, adding its 254 high part gives 65407, and the shift leaves 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Boxes that do not meet come out inverted (x0 >= x1 or y0 >= y1), so callers must test for that
// before using the result.
PixelBox clipped(PixelBox box, PixelBox clip, const PixelTarget& t) {
    return PixelBox{std::max({box.x0, clip.x0, 0}), std::max({box.y0, clip.y0, 0}),
                    std::min({box.x1, clip.x1, t.width}), std::min({box.y1, clip.y1, t.height})};
}

long areaOf(const PixelBox& b) {
    return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
}

}  // namespace

std::vector<PixelBox> joinNearBoxes(std::vector<PixelBox> boxes, long wasteLimit) {
    std::sort(boxes.begin(), boxes.end(),
              [](const PixelBox& a, const PixelBox& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
    std::vector<PixelBox> out;
    for (const PixelBox& b : boxes) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) {
            continue;
        }
        // Only the latest output box is a candidate: a box close to an earlier one stays separate.
        if (!out.empty()) {
            PixelBox& last = out.back();
            const PixelBox both{std::min(last.x0, b.x0), std::min(last.y0, b.y0), std::max(last.x1, b.x1),
                                std::max(last.y1, b.y1)};
            // Two 10x10 boxes side by side with a gap of 2 have a 22x10 box around them: 220 - 100
            // - 100 = 20 wasted pixels, so they join when wasteLimit is at least 20. Overlap is
            // subtracted twice and can make the waste negative.
            if (areaOf(both) - areaOf(last) - areaOf(b) <= wasteLimit) {
                last = both;
                continue;
            }
        }
        out.push_back(b);
    }
    return out;
}

void fillBox(PixelTarget t, PixelBox box, PixelBox clip, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t alpha) {
    const PixelBox c = clipped(box, clip, t);
    if (c.x0 >= c.x1 || c.y0 >= c.y1 || alpha == 0) {
        return;
    }
    if (alpha == 255) {
        const std::uint32_t colour = 0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        for (int y = c.y0; y < c.y1; ++y) {
            std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
            std::fill(row + c.x0, row + c.x1, colour);
        }
        return;
    }
    const std::uint32_t a = alpha, ia = 255 - alpha;
    // The fill's share is the same for every pixel, so it is multiplied once. Added to a target
    // channel times ia it stays within 255 * 255, the range div255() handles.
    const std::uint32_t sr = r * a, sg = g * a, sb = b * a;
    // What lies beneath a translucent fill is mostly one colour (a tile under its gem): the
    // last pixel's blend is reused while the pixels beneath repeat.
    std::uint32_t last = t.pixels[static_cast<std::ptrdiff_t>(c.y0) * t.pitch + c.x0] ^ 1u, blended = 0;
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
        for (int x = c.x0; x < c.x1; ++x) {
            const std::uint32_t d = row[x];
            if (d != last) {
                last = d;
                const std::uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
                blended = (d & 0xff000000u) | (div255(sr + dr * ia) << 16) | (div255(sg + dg * ia) << 8) |
                          div255(sb + db * ia);
            }
            row[x] = blended;
        }
    }
}

void blendPicture(PixelTarget t, PixelSource s, int x, int y, PixelBox clip, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b, std::uint8_t alpha) {
    const PixelBox c = clipped(PixelBox{x, y, x + s.width, y + s.height}, clip, t);
    if (c.x0 >= c.x1 || c.y0 >= c.y1 || alpha == 0) {
        return;
    }
    const std::uint32_t tr = r, tg = g, tb = b, ta = alpha;
    if (r == 255 && g == 255 && b == 255 && alpha == 255) {
        // Untinted and opaque, as most pictures are: only the picture's own alpha blends.
        for (int py = c.y0; py < c.y1; ++py) {
            std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(py) * t.pitch;
            // Shifted left by x so that the target column indexes the source too: with x = 10,
            // column 10 reads source pixel 0; with x = -3, column 0 reads source pixel 3.
            const std::uint32_t* src = s.pixels + static_cast<std::ptrdiff_t>(py - y) * s.pitch - x;
            for (int px = c.x0; px < c.x1; ++px) {
                const std::uint32_t p = src[px], a = p >> 24;
                if (a == 255) {
                    row[px] = (row[px] & 0xff000000u) | (p & 0xffffffu);
                } else if (a != 0) {
                    const std::uint32_t d = row[px], ia = 255 - a;
                    row[px] = (d & 0xff000000u) |
                              (div255(((p >> 16) & 0xff) * a + ((d >> 16) & 0xff) * ia) << 16) |
                              (div255(((p >> 8) & 0xff) * a + ((d >> 8) & 0xff) * ia) << 8) |
                              div255((p & 0xff) * a + (d & 0xff) * ia);
                }
            }
        }
        return;
    }
    for (int py = c.y0; py < c.y1; ++py) {
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(py) * t.pitch;
        const std::uint32_t* src = s.pixels + static_cast<std::ptrdiff_t>(py - y) * s.pitch - x;
        for (int px = c.x0; px < c.x1; ++px) {
            const std::uint32_t p = src[px];
            // The picture's alpha scaled by the opacity: 128 with opacity 128 gives 64. Faint
            // pixels may round to 0 and are skipped.
            const std::uint32_t a = div255((p >> 24) * ta);
            if (a == 0) {
                continue;
            }
            // The tint changes colour only, and 255 leaves a channel as it was. Colours are not
            // yet multiplied by alpha here; the blend below does that.
            const std::uint32_t sr = div255(((p >> 16) & 0xff) * tr), sg = div255(((p >> 8) & 0xff) * tg),
                                sb = div255((p & 0xff) * tb);
            const std::uint32_t d = row[px];
            // Reached only when both the pixel's alpha and the opacity are 255, since 254 with 255
            // gives 254.
            if (a == 255) {
                row[px] = (d & 0xff000000u) | (sr << 16) | (sg << 8) | sb;
                continue;
            }
            const std::uint32_t ia = 255 - a;
            row[px] = (d & 0xff000000u) | (div255(sr * a + ((d >> 16) & 0xff) * ia) << 16) |
                      (div255(sg * a + ((d >> 8) & 0xff) * ia) << 8) | div255(sb * a + (d & 0xff) * ia);
        }
    }
}

}  // namespace veltis::engine::sdl
