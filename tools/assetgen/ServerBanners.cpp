/*
 * Draws the banners listed in kBanners and writes them as PNG files. serverBanners turns each
 * table row into a picture whose closure calls drawBanner, and writeServerBanners renders those
 * pictures at three times their size, 453 x 153 pixels, into a folder. A new banner needs only a
 * new row in the table.
 */
#include "assetgen/ServerBanners.h"

#include <stdexcept>

namespace veltis::assetgen {

namespace {

using namespace style;

constexpr int kWidth = 151;
constexpr int kHeight = 51;
constexpr int kScale = 3;

struct Banner {
    const char* file;
    const char* name;
    const char* tagline;
    Rgb background;
    Rgb accent;
};

// Sets the text at the given size, smaller when it would not fit the width.
void centredText(cairo_t* cr, const char* text, cairo_font_weight_t weight, double size, double width,
                 double cx, double baseline) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    if (extents.width > width) {
        // Text twice as wide as the space gets half the size. It is measured again because the
        // centring below needs the new extents.
        cairo_set_font_size(cr, size * width / extents.width);
        cairo_text_extents(cr, text, &extents);
    }
    // Subtracting x_bearing centres the inked box of the text rather than the pen's starting
    // point.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, baseline);
    cairo_show_text(cr, text);
}

void drawBanner(cairo_t* cr, const Banner& b) {
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    fillWith(cr, b.background);
    // A few tiles down the left, in the house style.
    for (int i = 0; i < 3; ++i) {
        // The tiles zigzag: x is 8, 20, 8 and y is 7, 20, 33.
        roundedRect(cr, 8 + (i % 2) * 12, 7 + i * 13, 10, 10, 2);
        fillWith(cr, i == 1 ? paper() : b.accent);
    }
    // The text has 151 - 36 - 6 = 109 units beside the tiles, with its middle at 90.5.
    const double left = 36, right = 6, middle = left + (kWidth - left - right) / 2.0;
    setColor(cr, paper());
    centredText(cr, b.name, CAIRO_FONT_WEIGHT_BOLD, 15, kWidth - left - right, middle, 25);
    setColor(cr, b.accent);
    centredText(cr, b.tagline, CAIRO_FONT_WEIGHT_NORMAL, 8, kWidth - left - right, middle, 39);
}

const Banner kBanners[] = {
    {"quillet-en.png", "QUILLET", "Draw one line through it all", navy(), gold()},
    {"quillet-fr.png", "QUILLET", "Un seul trait pour tout relier", navy(), gold()},
    {"tessellane-en.png", "TESSELLANE", "Tiles that fit, lanes that flow", hex("#7b341e"), orangeLight()},
    {"tessellane-fr.png", "TESSELLANE", "Des tuiles, des voies, un chemin", hex("#7b341e"), orangeLight()},
    {"orbit-knots-en.png", "ORBIT KNOTS", "Untie the sky, one ring at a time", hex("#1c4532"), greenLight()},
};

}  // namespace

std::vector<Picture> serverBanners() {
    std::vector<Picture> out;
    for (const Banner& b : kBanners) {
        Picture picture;
        picture.path = b.file;
        picture.width = kWidth;
        picture.height = kHeight;
        // The row is captured by value, so the picture does not depend on the loop's reference.
        picture.draw = [b](cairo_t* cr) { drawBanner(cr, b); };
        out.push_back(std::move(picture));
    }
    return out;
}

std::vector<std::string> writeServerBanners(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> written;
    for (const Picture& picture : serverBanners()) {
        const Surface surface = render(picture, kScale);
        const std::filesystem::path file = dir / picture.path;
        // The first failure ends the run; banners written before it stay in the folder.
        if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("cannot write " + file.string());
        }
        written.push_back(picture.path);
    }
    return written;
}

}  // namespace veltis::assetgen
