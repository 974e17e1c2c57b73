#pragma once
// Pictures of the board and its guidance: pins, level cells, page dots, the tutorial's tiles,
// pins and arrows, and the hand. Those the game tints are drawn in white and grey.

#include <string>
#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

// Pin artwork in a square of the given side, white: a ring when unlit, a glowing dot when lit.
void drawPin(cairo_t* cr, double size, bool lit);

// The white band drawn under a pin; outlined, with a thin dark edge round it.
void drawPinHalo(cairo_t* cr, double size, bool outlined);
// A colour symbol in white on a size x size square: "circle", "square", "triangle", "diamond",
// "star", "cross", "hexagon" or "ring".
void drawSymbol(cairo_t* cr, double size, const std::string& shape);
// The shapes, in the order the game hands them to colours.
const std::vector<std::string>& symbolShapes();

void addBoardPictures(std::vector<Picture>& out);

}  // namespace veltis::assetgen
