#pragma once
// The virtual screen every position is given in: W × H content units chosen from the
// device's pixel aspect ratio, letterboxed (uniformly scaled, centred) into the window.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/display/Geometry.h"

namespace veltis::engine {

struct ContentSize {
    int width = 320, height = 480;
    bool operator==(const ContentSize&) const = default;
};

// 320 wide when height/width > 1.5 (then H = ceil(320 r)), 480 high otherwise
// (then W = ceil(480 / r)); exactly 1.5 gives 320 × 480.
ContentSize contentSizeForPixels(int pixelWidth, int pixelHeight);

// The uniform scale and offset that fit the content area into a window.
struct Letterbox {
    double scale = 1;                 // window pixels per content unit
    double offsetX = 0, offsetY = 0;  // window pixels left of / above the content area

    static Letterbox fit(ContentSize content, int windowWidth, int windowHeight);
    Point windowToContent(Point window) const;
    Point contentToWindow(Point content) const;
};

// "" below 1.5, "@2x" from 1.5, "@4x" from 3.
std::string imageSuffixForScale(double scale);

// The variant of a picture file to load at this scale: "name@4x.png" or "name@2x.png" when
// that file exists (falling back from @4x to @2x), else the file itself.
std::string pickImageVariant(const std::string& file, double scale,
                             const std::function<bool(const std::string&)>& exists);

}  // namespace veltis::engine
