#pragma once
// A small stroked capital alphabet for the wordmarks, so no font file is needed.

#include <cairo.h>

#include <string_view>

namespace veltis::assetgen {

// Width of one letter of cap height h, without its stroke.
double letterWidth(char letter, double h);
// Adds the letter's strokes to the path with its top-left corner at (x, y). Letters outside the
// alphabet throw std::invalid_argument.
void letterPath(cairo_t* cr, char letter, double x, double y, double h);
// The width of a word set with the given spacing between letters.
double wordWidth(std::string_view word, double h, double spacing);
// Adds a word centred on (cx, cy).
void wordPath(cairo_t* cr, std::string_view word, double cx, double cy, double h, double spacing);

}  // namespace veltis::assetgen
