#pragma once
// Pictures of the board and its guidance: pins, level cells, page dots, the tutorial's tiles,
// pins and arrows, and the hand. Those the game tints are drawn in white and grey.

#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

// Pin artwork in a square of the given side, white: a ring when unlit, a glowing dot when lit.
void drawPin(cairo_t* cr, double size, bool lit);

void addBoardPictures(std::vector<Picture>& out);

}  // namespace veltis::assetgen
