#pragma once
// The larger pictures: the title, the play button, the win cup, the out-of-moves tile, the
// achievement medal, the launch pictures and the banner frame and picture.

#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

// The game's wordmark in a 174 x 62 box at the origin.
void drawTitle(cairo_t* cr);

void addArtwork(std::vector<Picture>& out);

}  // namespace veltis::assetgen
