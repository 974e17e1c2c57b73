/*
 * Shared drawing helpers: a colour parser, the palette built on it, and thin wrappers over cairo.
 * The path helpers only add to the context's current path, and strokeWith or fillWith then paints
 * it and clears it unless told to preserve it. Colour, line width, cap and join stay set on the
 * context afterwards.
 */
#include "assetgen/Draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace veltis::assetgen {

namespace {
// Gives -1 for anything but a hex digit, which hex turns into an exception.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

// Takes six digits in either case, with or without one leading #, and throws on anything else,
// short three-digit forms included. "#59c61d" gives 89, 198 and 29, each divided by 255.
Rgb hex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        throw std::invalid_argument("bad colour: " + std::string(text));
    double channel[3];
    for (int i = 0; i < 3; ++i) {
        int hi = hexDigit(text[2 * i]);
        int lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw std::invalid_argument("bad colour: " + std::string(text));
        channel[i] = (hi * 16 + lo) / 255.0;
    }
    return {channel[0], channel[1], channel[2]};
}

namespace style {
Rgb ink() {
    return hex("#333333");
}
Rgb inkSoft() {
    return hex("#a6a6a6");
}
Rgb paper() {
    return hex("#ffffff");
}
Rgb barGrey() {
    return hex("#eeeeee");
}
Rgb lineGrey() {
    return hex("#e1e1e1");
}
// The pin tints in BoardPictures.cpp spell out this green and the dark one as literals, so a
// change here has to be repeated there.
Rgb greenLight() {
    return hex("#59c61d");
}
Rgb greenDark() {
    return hex("#339100");
}
Rgb blueLight() {
    return hex("#22b0f2");
}
Rgb blueDark() {
    return hex("#1752b6");
}
Rgb orangeLight() {
    return hex("#fdd001");
}
Rgb orangeDark() {
    return hex("#ff7800");
}
Rgb gold() {
    return hex("#ffcc00");
}
Rgb redLight() {
    return hex("#d50808");
}
Rgb redDark() {
    return hex("#9c0100");
}
Rgb purple() {
    return hex("#861773");
}
Rgb purpleDark() {
    return hex("#500d43");
}
Rgb navy() {
    return hex("#1e4c6f");
}
}  // namespace style

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corners overlap, so it is cut: a 13 x 10
    // box allows at most 5.
    r = std::min(r, std::min(w, h) / 2);
    // Keeps the first arc from being joined by a line to whatever point the path ended on. The
    // straight sides come from cairo joining each arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up; even ones lie on the outer radius and
        // odd ones on the inner.
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a);
        double y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void strokeWith(cairo_t* cr, double width, Rgb c, bool preserve) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c);
    if (preserve)
        cairo_stroke_preserve(cr);
    else
        cairo_stroke(cr);
}

void fillWith(cairo_t* cr, Rgb c, bool preserve, double alpha) {
    setColor(cr, c, alpha);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Each line is its own sub-path, so several can be gathered and painted by one stroke.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// An open path meant for stroking. The two ends must differ, because the direction is divided by
// their distance.
void arrowPath(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::hypot(dx, dy);
    double ux = dx / len, uy = dy / len;
    line(cr, x0, y0, x1, y1);
    // The head's two arms at 45 degrees either side of the shaft.
    double ax = -ux * head, ay = -uy * head;
    double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    // The arms are the reversed direction turned 45 degrees each way. From 0, 0 to 10, 0 with head
    // 4 they start at about 7.17, -2.83 and 7.17, 2.83.
    cairo_move_to(cr, x1 + (ax * c - ay * s), y1 + (ax * s + ay * c));
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x1 + (ax * c + ay * s), y1 + (-ax * s + ay * c));
}

void useIconGrid(cairo_t* cr, double size) {
    // Call it before building a path: points are transformed as they are added. Line widths scale
    // too.
    cairo_scale(cr, size / style::kGrid, size / style::kGrid);
}

}  // namespace veltis::assetgen
