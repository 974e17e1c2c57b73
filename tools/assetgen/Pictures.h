#pragma once
// The full list of the game's pictures, in the order of the contact sheet.

#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

std::vector<Picture> allPictures();

}  // namespace veltis::assetgen
