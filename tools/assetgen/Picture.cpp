/*
 * Renders a Picture to a pixel surface, derives the names of its scaled files and tints finished
 * surfaces. render scales the context so the draw callback works in display units at each size.
 */
#include "assetgen/Picture.h"

#include <cstdint>
#include <stdexcept>

namespace veltis::assetgen {

Surface render(const Picture& picture, int scale) {
    Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width * scale, picture.height * scale));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a surface for " + picture.path);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    picture.draw(cr);
    // cairo keeps the first error in the context, so one check after drawing covers the calls
    // before it, but it has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("drawing " + picture.path + " failed: " + cairo_status_to_string(status));
    cairo_surface_flush(surface.get());
    return surface;
}

std::string variantPath(const std::string& path, int scale) {
    if (scale == 1)
        return path;
    auto dot = path.rfind('.');
    if (dot == std::string::npos)
        throw std::invalid_argument("no extension in " + path);
    return path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot);
}

// Pixels are premultiplied 32-bit ARGB. Alpha stays as it is, and each colour channel is scaled
// and rounded, so 255 with a factor of 0.5 gives 128. Factors must stay within 0..1, or a channel
// would spill into its neighbour.
void multiplyByTint(cairo_surface_t* surface, Rgb tint) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            auto channel = [&](int shift, double factor) {
                return static_cast<std::uint32_t>(((p >> shift) & 0xff) * factor + 0.5) << shift;
            };
            row[x] = (p & 0xff000000u) | channel(16, tint.r) | channel(8, tint.g) | channel(0, tint.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace veltis::assetgen
