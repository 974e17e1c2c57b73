#pragma once
// One PNG showing every picture at twice its display size, tinted as the game tints it, with
// its file name: for reviewing the set as a whole.

#include <string>
#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

void writeContactSheet(const std::vector<Picture>& pictures, const std::string& file);

}  // namespace veltis::assetgen
