/*
 * Lays all pictures out on one sheet, six to a row in list order, and writes it as a PNG. Each
 * picture is rendered at double size, tinted if it has a tint, shrunk if too big for its box, and
 * painted on its backdrop above two lines of caption.
 */
#include "assetgen/ContactSheet.h"

#include <algorithm>
#include <stdexcept>

namespace veltis::assetgen {

void writeContactSheet(const std::vector<Picture>& pictures, const std::string& file) {
    const int columns = 6, cellW = 220, boxH = 200, labelH = 34, margin = 16;
    // Rounds up, so 6 pictures take one row and 7 take two. An empty list gives no rows and a
    // sheet of margins only.
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    const int width = margin * 2 + columns * cellW, height = margin * 2 + rows * (boxH + labelH);
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(sheet.get());
    setColor(cr, hex("#f4f4f4"));
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        int cx = margin + static_cast<int>(i % columns) * cellW;
        int cy = margin + static_cast<int>(i / columns) * (boxH + labelH);
        Surface image = render(p, 2);
        if (p.tint)
            multiplyByTint(image.get(), *p.tint);
        double w = p.width * 2.0, h = p.height * 2.0;
        // The cap of 1 keeps small pictures from being enlarged. The title, 348 x 124 when
        // doubled, gets 200 / 348, about 0.57.
        double fit = std::min({1.0, (cellW - 20) / w, (boxH - 20) / h});
        double x = cx + (cellW - w * fit) / 2, y = cy + (boxH - h * fit) / 2;
        setColor(cr, p.backdrop);
        cairo_rectangle(cr, x - 4, y - 4, w * fit + 8, h * fit + 8);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, fit, fit);
        cairo_set_source_surface(cr, image.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);

        std::string path = p.path;
        auto slash = path.rfind('/');
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the folder is empty and
        // the name is the whole path.
        std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        setColor(cr, style::ink());
        cairo_text_extents_t ext;
        cairo_text_extents(cr, name.c_str(), &ext);
        cairo_move_to(cr, cx + (cellW - ext.x_advance) / 2, cy + boxH + 12);
        cairo_show_text(cr, name.c_str());
        std::string size = folder + "  " + std::to_string(p.width) + " x " + std::to_string(p.height);
        cairo_set_font_size(cr, 9.5);
        setColor(cr, hex("#888888"));
        // Measured again because extents depend on the font size just set.
        cairo_text_extents(cr, size.c_str(), &ext);
        cairo_move_to(cr, cx + (cellW - ext.x_advance) / 2, cy + boxH + 26);
        cairo_show_text(cr, size.c_str());
    }
    // Releases only the context; the sheet still owns the surface, which is written next.
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file);
}

}  // namespace veltis::assetgen
