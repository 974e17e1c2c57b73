/*
 * Builds stroke-only capitals as cairo paths and sets them into centred words. letterWidth is the
 * single source of widths: letterPath shapes each glyph from it, and wordWidth and wordPath add it
 * up with the spacing, so a new letter needs a case in both letterWidth and letterPath. Paths are
 * only added here, and stroking them is left to the caller.
 */
#include "assetgen/Lettering.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assetgen/Draw.h"

namespace veltis::assetgen {

namespace {
// An elliptic arc inside the letter box, traced in user space so the stroke stays round.
void arc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1, bool negative) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (negative)
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    else
        cairo_arc(cr, 0, 0, 1, a0, a1);
    // The path is not part of the saved state, so it survives the restore while the uneven scale
    // goes, and a later stroke keeps an even width.
    cairo_restore(cr);
}
}  // namespace

double letterWidth(char letter, double h) {
    switch (letter) {
        case 'V':
            return 0.82 * h;
        case 'E':
            return 0.6 * h;
        case 'L':
            return 0.56 * h;
        case 'T':
            return 0.72 * h;
        case 'I':
            // A single upright stroke has no width; the spacing alone separates it from its
            // neighbours.
            return 0;
        case 'S':
            return 0.62 * h;
        case 'Q':
            return 0.92 * h;
        case 'U':
            return 0.72 * h;
        default:
            throw std::invalid_argument(std::string("no glyph for ") + letter);
    }
}

void letterPath(cairo_t* cr, char letter, double x, double y, double h) {
    double w = letterWidth(letter, h);
    cairo_new_sub_path(cr);
    switch (letter) {
        case 'V':
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w / 2, y + h);
            cairo_line_to(cr, x + w, y);
            break;
        case 'E':
            cairo_move_to(cr, x + w, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + h);
            cairo_line_to(cr, x + w, y + h);
            line(cr, x, y + h / 2, x + 0.85 * w, y + h / 2);
            break;
        case 'L':
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + h);
            cairo_line_to(cr, x + w, y + h);
            break;
        case 'T':
            line(cr, x, y, x + w, y);
            line(cr, x + w / 2, y, x + w / 2, y + h);
            break;
        case 'I':
            line(cr, x, y, x, y + h);
            break;
        case 'S': {
            double r = h / 4;
            double rx = w / 2;
            // Top bowl from its upper right round to the middle, bottom bowl from there round
            // to its lower left.
            arc(cr, x + rx, y + r, rx, r, -M_PI / 5, M_PI / 2, true);
            // Both arcs touch (x + rx, y + h / 2), the first ending there and the second starting
            // there, so the S is one unbroken stroke.
            arc(cr, x + rx, y + 3 * r, rx, r, -M_PI / 2, M_PI - M_PI / 5, false);
            break;
        }
        case 'Q':
            arc(cr, x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * M_PI, false);
            cairo_close_path(cr);
            line(cr, x + 0.62 * w, y + 0.7 * h, x + 1.02 * w, y + 1.06 * h);
            break;
        case 'U':
            cairo_move_to(cr, x, y);
            // cairo_arc_negative first draws a line from the current point to the arc's start,
            // which makes the left stem.
            arc(cr, x + w / 2, y + h - w / 2, w / 2, w / 2, M_PI, 0, true);
            cairo_line_to(cr, x + w, y);
            break;
        default:
            throw std::invalid_argument(std::string("no glyph for ") + letter);
    }
}

double wordWidth(std::string_view word, double h, double spacing) {
    double total = 0;
    for (char c : word)
        total += letterWidth(c, h);
    // The guard matters because size() is unsigned, and size() - 1 would wrap for an empty word.
    // For "LI" at height 100 and spacing 20 the sum is 56 + 0 + 20 = 76.
    if (!word.empty())
        total += spacing * (word.size() - 1);
    return total;
}

void wordPath(cairo_t* cr, std::string_view word, double cx, double cy, double h, double spacing) {
    double x = cx - wordWidth(word, h, spacing) / 2;
    for (char c : word) {
        letterPath(cr, c, x, cy - h / 2, h);
        x += letterWidth(c, h) + spacing;
    }
}

}  // namespace veltis::assetgen
