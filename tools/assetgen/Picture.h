#pragma once
// One picture file of the game: where it goes, its display size in content units, and how it is
// drawn. Rendering at scale 1, 2 and 4 gives the file and its "@2x" and "@4x" variants.

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetgen/Draw.h"

namespace veltis::assetgen {

struct Picture {
    std::string path;  // relative to the assets folder, e.g. "icons/circle.png"
    int width = 0;
    int height = 0;
    // Draws in display units: (0, 0) to (width, height).
    std::function<void(cairo_t*)> draw;
    // For review only: the colour the game multiplies this picture by, and what it is shown on.
    std::optional<Rgb> tint;
    Rgb backdrop{1, 1, 1};
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An ARGB surface of width*scale x height*scale pixels holding the picture.
Surface render(const Picture& picture, int scale);
// "icons/circle.png" with scale 2 gives "icons/circle@2x.png"; scale 1 keeps the name.
std::string variantPath(const std::string& path, int scale);
// Multiplies the colour channels of an ARGB surface by a tint, as the game's fill colour does.
void multiplyByTint(cairo_surface_t* surface, Rgb tint);

}  // namespace veltis::assetgen
