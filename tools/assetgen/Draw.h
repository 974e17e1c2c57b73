#pragma once
// Cairo helpers and the house style shared by every picture: one ink, the pack colours,
// two stroke weights and two corner radii on a 48-unit icon grid.

#include <cairo.h>

#include <string_view>

namespace veltis::assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// "#rrggbb" to channels in 0..1; anything malformed throws std::invalid_argument.
Rgb hex(std::string_view text);

namespace style {
// Icon grid: square icons are drawn on 48 x 48 and scaled to their display size.
inline constexpr double kGrid = 48;
inline constexpr double kStroke = 4.5;  // main line weight on the grid
inline constexpr double kThin = 3.0;    // details and outlines
inline constexpr double kRadius = 6;    // small corners
inline constexpr double kRadiusLarge = 10;

Rgb ink();       // lines and glyphs on white
Rgb inkSoft();   // disabled or secondary marks
Rgb paper();     // white
Rgb barGrey();   // the bottom bars
Rgb lineGrey();  // separators and empty frames
Rgb greenLight();
Rgb greenDark();
Rgb blueLight();
Rgb blueDark();
Rgb orangeLight();  // the hard pack's companion, also the stars' fill
Rgb orangeDark();
Rgb gold();  // orangeLighter
Rgb redLight();
Rgb redDark();
Rgb purple();
Rgb purpleDark();
Rgb navy();  // the settings buttons' fill
}  // namespace style

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A five-pointed star, point up, as a closed path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// Round caps and joins, the given width and colour; keeps the path when preserve is set.
void strokeWith(cairo_t* cr, double width, Rgb c, bool preserve = false);
void fillWith(cairo_t* cr, Rgb c, bool preserve = false, double alpha = 1.0);
void line(cairo_t* cr, double x0, double y0, double x1, double y1);
// An arrow from (x0, y0) to (x1, y1): a shaft with an open head of the given length.
void arrowPath(cairo_t* cr, double x0, double y0, double x1, double y1, double head);
// Scales the context so that a 48-unit icon grid fills size x size units.
void useIconGrid(cairo_t* cr, double size);

}  // namespace veltis::assetgen
